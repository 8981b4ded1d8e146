/*
 * Reads the arguments in pairs, a flag and its value, into the machine's options. The first bad
 * pair ends the parse with an error; a flag that is not given leaves its default, and of a
 * repeated flag the last value counts.
 */
#include "tools/powersim/PowersimOptions.h"

#include <cmath>
#include <cstdlib>

namespace powersim {

namespace {

// The whole text has to be a number, so "50x" fails because strtod stops at the x. isfinite is
// needed for "nan", which would pass both range comparisons. The bounds themselves are allowed.
std::optional<double> numberIn(const std::string& text, double lowest, double highest) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(value) || value < lowest || value > highest) return std::nullopt;
  return value;
}

}  // namespace

std::optional<PowersimOptions> PowersimOptions::parse(const std::vector<std::string>& arguments, std::string& error) {
  PowersimOptions options;
  for (std::size_t index = 0; index < arguments.size(); index += 2) {
    const std::string& option = arguments[index];
    // Just the last flag can lack a value: with three arguments, the check fails at index 2.
    if (index + 1 >= arguments.size()) {
      error = option + " needs a value";
      return std::nullopt;
    }
    const std::string& value = arguments[index + 1];
    if (option == "--profile") {
      auto profile = platform::sim::machineProfileNamed(value);
      if (!profile) {
        error = "unknown profile " + value;
        return std::nullopt;
      }
      options.machine.profile = *profile;
    } else if (option == "--level") {
      auto level = numberIn(value, 0, 100);
      if (!level) {
        error = "the level is a percentage from 0 to 100, not " + value;
        return std::nullopt;
      }
      options.machine.level = *level;
    } else if (option == "--adapter") {
      if (value != "on" && value != "off") {
        error = "the adapter is on or off, not " + value;
        return std::nullopt;
      }
      options.machine.adapter = value == "on";
    } else if (option == "--temperature") {
      auto celsius = numberIn(value, -50, 150);
      if (!celsius) {
        error = "the temperature is degrees Celsius from -50 to 150, not " + value;
        return std::nullopt;
      }
      options.machine.temperature = *celsius;
    } else {
      error = "unknown option " + option;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace powersim
