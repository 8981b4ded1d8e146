#pragma once
// The main application's settings file, "BatteryConfig.plist" in the console user's
// "/Users/NAME/Library/Application Support/com.Tolvane.Voltmere/Data", which the helper reads on
// every control pass.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace voltmere {

class SettingsFile {
 public:
  // The file's macOS path for the console user; none when nobody is at the screen.
  static std::optional<std::string> path();

  // "key=value" pairs into a dictionary: true/false are Booleans, whole numbers integers. None,
  // with `error` saying why, for anything else.
  static std::optional<platform::Value::Dict> parseAssignments(const std::vector<std::string>& assignments,
                                                               std::string& error);
  // Merges `changes` into what the file holds and writes it; false, with `error`, when it cannot.
  static bool update(const platform::Value::Dict& changes, std::string& error);
};

}  // namespace voltmere
