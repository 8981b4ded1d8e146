/*
 * Finds the console user's settings file, turns key=value words into typed values and merges them
 * into the file. Parsing touches no file, so a bad assignment is refused before update is called
 * with its result.
 */
#include "tools/voltmere-app/SettingsFile.h"

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/ConsoleUser.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"

namespace voltmere {

std::optional<std::string> SettingsFile::path() {
  auto user = platform::SCDynamicStoreCopyConsoleUser();
  // macOS reports "loginwindow" as the user while the login screen is showing.
  if (!user || user->empty() || *user == "loginwindow") return std::nullopt;
  return "/Users/" + *user + "/Library/Application Support/com.Tolvane.Voltmere/Data/BatteryConfig.plist";
}

std::optional<platform::Value::Dict> SettingsFile::parseAssignments(const std::vector<std::string>& assignments,
                                                                    std::string& error) {
  platform::Value::Dict changes;
  for (const auto& assignment : assignments) {
    // Splits at the first equals sign: "a=b=c" gives the key "a" and the text "b=c", which then
    // fails as a number.
    auto equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0) {
      error = "not key=value: " + assignment;
      return std::nullopt;
    }
    const std::string key = assignment.substr(0, equals);
    const std::string text = assignment.substr(equals + 1);
    if (text == "true" || text == "false") {
      changes[key] = platform::Value(text == "true");
      continue;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would make a good
    // number fail.
    errno = 0;
    long long number = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0) {
      error = "not true, false or a whole number: " + assignment;
      return std::nullopt;
    }
    changes[key] = platform::Value(static_cast<std::int64_t>(number));
  }
  return changes;
}

bool SettingsFile::update(const platform::Value::Dict& changes, std::string& error) {
  auto macPath = path();
  if (!macPath) {
    error = "nobody is at the screen";
    return false;
  }
  const std::string hostPath = platform::Root::map(*macPath);
  platform::Value::Dict settings;
  // Without a dictionary to read, the merge starts from an empty one.
  if (auto existing = platform::PropertyList::readFile(hostPath); existing && existing->dict()) settings = *existing->dict();
  // New values replace those under the same key; other keys stay as they were.
  for (const auto& [key, value] : changes) settings[key] = value;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ignored);
  if (!platform::PropertyList::writeFile(hostPath, platform::Value(settings), platform::PropertyList::Format::XML)) {
    error = "cannot write " + *macPath;
    return false;
  }
  return true;
}

}  // namespace voltmere
