#pragma once
// What the demo sees of the simulated Mac at one simulated minute.

#include <nlohmann/json.hpp>
#include <string>

namespace demo {

struct Sample {
  int minute = 0;
  double level = 0;
  bool charging = false;
  bool adapter = false;
  bool inflow = false;
  double temperature = 0;
  int led = 0;
  bool inhibited = false;  // the SMC keys hold the charger off
  bool limitRestored = false;  // "BCLM" 100 and nothing inhibiting: normal charging
  std::string phase;

  static Sample of(const nlohmann::json& state, int minute, std::string phase);
  // "charging", or why not.
  std::string chargingText() const;
  // One line under the header.
  std::string line() const;
  static std::string header();
};

}  // namespace demo
