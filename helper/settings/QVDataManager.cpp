#include "helper/settings/QVDataManager.h"

#include "Sources/NSString/Path.h"
#include "Sources/NSString/Text.h"
#include "Sources/QVKit/AppDirectories.h"
#include "Sources/QVKit/BundleValues.h"
#include "Sources/QVKit/QVLog.h"
#include "Sources/QVKit/User.h"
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

}  // namespace

std::string QVDataManager::settingsPath() {
  // Always asked for: it creates the program's own data folder when missing.
  std::string documentPath = QVKit::DocumentPath();
  return NSString::appendingPathComponent(settingsFolder(documentPath), settingsFileName);
}

std::optional<platform::Value::Dict> QVDataManager::getData() {
  const std::string path = settingsPath();
  QVKit::QVLog(QVKit::__QVLogStyle::Default, QVKit::QVLogSite{"Classes/Lib/QVDataManager", "getData()", __LINE__},
               "配置信息路径 " + path);
  auto file = platform::readRegularFileNoFollow(path, maxSettingsSize);
  switch (file.status) {
    case platform::NoFollowRead::Status::read:
      return dictionaryIn(file.contents);
    case platform::NoFollowRead::Status::missing:
      platform::createFileExclusivelyNoFollow(path, newFileMode);
      return std::nullopt;
    case platform::NoFollowRead::Status::refused:
      break;
  }
  return std::nullopt;
}

}  // namespace helper
