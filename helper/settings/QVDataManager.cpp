#include "helper/settings/QVDataManager.h"

#include <mutex>

#include "Sources/NSString/Path.h"
#include "Sources/NSString/Text.h"
#include "Sources/QVKit/AppDirectories.h"
#include "Sources/QVKit/BundleValues.h"
#include "Sources/QVKit/QVLog.h"
#include "Sources/QVKit/User.h"
#include "platform/foundation/FileSnapshot.h"
#include "platform/foundation/NoFollowFiles.h"
#include "platform/foundation/PropertyList.h"

namespace helper {

namespace {

constexpr mode_t newFileMode = 0644;

std::string settingsFolder(const std::string& documentPath) {
  std::string identifier = QVKit::Bundle_Id();
  if (identifier.find("Helper") == std::string::npos) return documentPath;
  return "/Users/" + QVKit::User::name() + "/Library/Application Support/" + NSString::removingOccurrences(identifier, ".Helper") +
         "/Data";
}

std::optional<platform::Value::Dict> dictionaryIn(const platform::Bytes& contents) {
  auto plist = platform::PropertyList::parse(contents);
  if (!plist || !plist->dict()) return std::nullopt;
  return std::move(*plist->dict());
}

// The file as it was read last, with what was made of it.
struct ParsedFile {
  std::string path;
  platform::FileIdentity identity;
  platform::Bytes contents;
  // Changed too recently for its identity to be trusted alone: file times move on the kernel's clock
  // tick, so a rewrite of the same size within the same tick keeps them. Its bytes are compared.
  bool racy = true;
  std::shared_ptr<const QVDataManager::Settings> settings;  // null: not a dictionary
};

std::mutex lastParsedMutex;
ParsedFile lastParsed;

// The settings read last, if the file at the path is still that one, unchanged.
std::optional<std::shared_ptr<const QVDataManager::Settings>> unchanged(const std::string& path) {
  auto look = platform::lookAtRegularFileNoFollow(path, QVDataManager::maxSettingsSize);
  std::lock_guard lock(lastParsedMutex);
  if (!look.found || lastParsed.racy || lastParsed.path != path || lastParsed.identity != look.identity) {
    return std::nullopt;
  }
  return lastParsed.settings;
}

std::shared_ptr<const QVDataManager::Settings> parsed(const std::string& path, platform::NoFollowRead& file) {
  std::lock_guard lock(lastParsedMutex);
  const bool racy = platform::changedTooRecentlyToTrust(file.identity, platform::wallClockNanoseconds());
  if (lastParsed.path == path && lastParsed.identity == file.identity && lastParsed.contents == file.contents) {
    lastParsed.racy = racy;
    return lastParsed.settings;
  }
  std::shared_ptr<const QVDataManager::Settings> settings;
  if (auto dict = dictionaryIn(file.contents)) {
    auto config = std::make_shared<const Config>(*dict);
    settings = std::make_shared<const QVDataManager::Settings>(QVDataManager::Settings{std::move(*dict), std::move(config)});
  }
  lastParsed = {path, file.identity, std::move(file.contents), racy, settings};
  return settings;
}

}  // namespace

std::string QVDataManager::settingsPath() {
  // Always asked for: it creates the program's own data folder when missing.
  std::string documentPath = QVKit::DocumentPath();
  return NSString::appendingPathComponent(settingsFolder(documentPath), settingsFileName);
}

std::shared_ptr<const QVDataManager::Settings> QVDataManager::readSettings() {
  // One read: the user facts it asks for more than once (the user database) are looked at once.
  platform::FileSnapshot::LookOnce userFacts;
  const std::string path = settingsPath();
  QVKit::QVLog(QVKit::__QVLogStyle::Default, QVKit::QVLogSite{"Classes/Lib/QVDataManager", "getData()", __LINE__},
               "配置信息路径 " + path);
  if (auto settings = unchanged(path)) return *settings;
  auto file = platform::readRegularFileNoFollow(path, maxSettingsSize);
  switch (file.status) {
    case platform::NoFollowRead::Status::read:
      return parsed(path, file);
    case platform::NoFollowRead::Status::missing:
      platform::createFileExclusivelyNoFollow(path, newFileMode);
      return nullptr;
    case platform::NoFollowRead::Status::refused:
      break;
  }
  return nullptr;
}

std::optional<platform::Value::Dict> QVDataManager::getData() {
  auto settings = readSettings();
  if (!settings) return std::nullopt;
  return settings->dict;
}

}  // namespace helper
