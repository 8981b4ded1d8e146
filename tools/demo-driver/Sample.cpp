/*
 * Turns a JSON state into a flat record and that record into a row of text. Values that are
 * missing or of another type read as 0, false or an empty string, so a sparse state still gives a
 * sample.
 */
#include "tools/demo-driver/Sample.h"

#include <cstdio>

namespace demo {

namespace {

std::string keyHex(const nlohmann::json& state, const char* key) {
  auto keys = state.find("keys");
  if (keys == state.end() || !keys->is_object()) return "";
  auto found = keys->find(key);
  return found != keys->end() && found->is_string() ? found->get<std::string>() : "";
}

// An empty string counts as zero, so an absent key does not inhibit: "" and "00" give false, "02"
// gives true.
bool nonZero(const std::string& hex) { return hex.find_first_not_of('0') != std::string::npos; }

double number(const nlohmann::json& state, const char* key) {
  auto found = state.find(key);
  return found != state.end() && found->is_number() ? found->get<double>() : 0.0;
}

bool flag(const nlohmann::json& state, const char* key) {
  auto found = state.find(key);
  return found != state.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

Sample Sample::of(const nlohmann::json& state, int minute, std::string phase) {
  Sample sample;
  sample.minute = minute;
  sample.level = number(state, "level");
  sample.charging = flag(state, "charging");
  sample.adapter = flag(state, "adapter");
  sample.inflow = flag(state, "inflow");
  sample.temperature = number(state, "temperature");
  sample.led = static_cast<int>(number(state, "led"));
  sample.inhibited = nonZero(keyHex(state, "CH0B")) || nonZero(keyHex(state, "CH0C")) || nonZero(keyHex(state, "CHTE"));
  const std::string limit = keyHex(state, "BCLM");
  // The key is hexadecimal, so "64" is 100; a missing key counts as no limit.
  sample.limitRestored = !sample.inhibited && (limit.empty() || limit == "64");
  sample.phase = std::move(phase);
  return sample;
}

// The order of the tests picks the reason: without an adapter the answer is "on battery" even if
// inflow is off too.
std::string Sample::chargingText() const {
  if (charging) return "charging";
  if (!adapter) return "no: on battery";
  if (!inflow) return "no: discharging (inflow off)";
  if (inhibited) return "no: held by the SMC";
  if (level >= 99.5) return "no: full";
  return "no: at the limit";
}

std::string Sample::header() { return " time   level   charging                      inflow  temp     LED"; }

std::string Sample::line() const {
  char text[160];
  // Minute 75 prints as " 1:15". The 28 columns are exactly the length of the longest charging
  // text, "no: discharging (inflow off)".
  std::snprintf(text, sizeof(text), "%2d:%02d  %5.1f%%  %-28s  %-6s  %4.1f°C  %d", minute / 60, minute % 60, level,
                chargingText().c_str(), inflow ? "on" : "off", temperature, led);
  return text;
}

}  // namespace demo
