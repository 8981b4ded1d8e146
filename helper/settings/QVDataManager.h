#pragma once
// Finds and reads the settings file "BatteryConfig.plist" that the main application writes. In the
// helper it lives in the console user's folder "/Users/<name>/Library/Application Support/
// com.Tolvane.Voltmere/Data"; anywhere else in the program's own data folder.
//
// The helper runs as root inside a folder the user owns, so the file is read without following any
// symbolic link, only when it is a regular file of at most 1 MiB; a missing file is created empty,
// exclusively and without following links. Whatever is refused is "no settings".
//
// The file is looked at afresh every time, without following links; it is read and parsed again only
// when it is not the file read last, unchanged: another path (a new console user), another inode (a
// replacement by rename), another size or other times (a rewrite).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "helper/settings/Config.h"
#include "platform/foundation/Value.h"

namespace helper {

class QVDataManager {
 public:
  static constexpr const char* settingsFileName = "BatteryConfig.plist";
  static constexpr std::size_t maxSettingsSize = 1024 * 1024;

  QVDataManager() = delete;

  // The file's dictionary and the model made of it.
  struct Settings {
    platform::Value::Dict dict;
    std::shared_ptr<const Config> config;
  };

  // The settings; none when the file is missing (it is then created), unreadable, refused or not a
  // dictionary.
  static std::optional<platform::Value::Dict> getData();
  // The same read, for the control pass: the very same object while the file is unchanged. Safe from
  // any thread.
  static std::shared_ptr<const Settings> readSettings();
  // The file's macOS path, as logged.
  static std::string settingsPath();
};

}  // namespace helper
