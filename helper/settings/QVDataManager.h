#pragma once
// Finds and reads the settings file "BatteryConfig.plist" that the main application writes. In the
// helper it lives in the console user's folder "/Users/<name>/Library/Application Support/
// com.Tolvane.Voltmere/Data"; anywhere else in the program's own data folder.
//
// The helper runs as root inside a folder the user owns, so the file is read without following any
// symbolic link, only when it is a regular file of at most 1 MiB; a missing file is created empty,
// exclusively and without following links. Whatever is refused is "no settings".

#include <cstddef>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace helper {

class QVDataManager {
 public:
  static constexpr const char* settingsFileName = "BatteryConfig.plist";
  static constexpr std::size_t maxSettingsSize = 1024 * 1024;

  QVDataManager() = delete;

  // The settings; none when the file is missing (it is then created), unreadable, refused or not a
  // dictionary.
  static std::optional<platform::Value::Dict> getData();
  // The file's macOS path, as logged.
  static std::string settingsPath();
};

}  // namespace helper
