#pragma once
// The control socket's requests, one JSON object per line, each answered by one JSON line:
//   {"cmd": "state"}                       the machine now (level, charging, adapter, inflow,
//                                          temperature, led, keys as hex, assertions)
//   {"cmd": "set", "level": 60, "adapter": true, "temperature": 45 | null}
//   {"cmd": "event", "name": "sleep" | "wake" | "display"}
//   {"cmd": "fault", "key": "CH0B", "op": "write", "result": 132}   or {"cmd": "fault", "clear": true}
// An unknown or malformed request answers {"error": "..."} and changes nothing.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/sim/Machine.h"
#include "tools/powersim/BusEvents.h"
#include "tools/powersim/InflowAssertions.h"

namespace powersim {

class ControlRequests {
 public:
  // `bus` may be null (no bus): events then answer an error.
  ControlRequests(platform::sim::Machine& machine, const InflowAssertions& assertions, BusEvents* bus)
      : machine_(machine), assertions_(assertions), bus_(bus) {}

  // The answer line (without its line end) to one request line.
  std::string answer(const std::string& line);

 private:
  nlohmann::json handle(const nlohmann::json& request);
  nlohmann::json state();
  nlohmann::json set(const nlohmann::json& request);
  nlohmann::json event(const nlohmann::json& request);
  nlohmann::json fault(const nlohmann::json& request);

  platform::sim::Machine& machine_;
  const InflowAssertions& assertions_;
  BusEvents* bus_;
};

}  // namespace powersim
