/*
 * Parses a line without exceptions and watches the parser's events for repeated keys, which the
 * finished value would no longer show.
 */
#include "tools/powersim/ControlLine.h"

#include <set>
#include <vector>

namespace powersim::ControlLine {

using nlohmann::json;

nlohmann::json parse(const std::string& line) {
  if (line.find('\0') != std::string::npos) return json(json::value_t::discarded);
  // One key set per open object, innermost last: {"a":1,"b":{"a":2}} passes, while {"a":1,"a":2}
  // is discarded.
  std::vector<std::set<std::string>> keysOfOpenObjects;
  bool duplicateKey = false;
  json request = json::parse(
      line,
      [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) keysOfOpenObjects.emplace_back();
        if (event == json::parse_event_t::object_end && !keysOfOpenObjects.empty()) keysOfOpenObjects.pop_back();
        if (event == json::parse_event_t::key && !keysOfOpenObjects.empty() &&
            !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second)
          duplicateKey = true;
        return true;
      },
      false);
  return duplicateKey ? json(json::value_t::discarded) : request;
}

}  // namespace powersim::ControlLine
