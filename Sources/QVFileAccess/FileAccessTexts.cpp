/*
 * Looks up the module's translated texts and fills in the application's name, which is read once
 * and kept for the process.
 */
#include "Sources/QVFileAccess/FileAccessTexts.h"

#include "platform/foundation/ApplicationName.h"
#include "platform/foundation/ModuleBundle.h"
#include "platform/foundation/ObjectFormat.h"

namespace QVFileAccess {
namespace {

// A named array because it serves as a template argument, which a string literal cannot do
// directly.
constexpr char moduleName[] = "QVFileAccess";

}  // namespace

std::string localized(const std::string& key) {
  const auto& bundle = platform::ModuleBundle::ofModule<moduleName>();
  return platform::ModuleBundle::localizedString(bundle, key);
}

std::string localizedWithAppName(const std::string& key) {
  return platform::fillingObjectPlaceholders(localized(key), {appName()});
}

const std::string& appName() {
  static const std::string name = platform::mainBundleDisplayName();
  return name;
}

}  // namespace QVFileAccess
