/*
 * Ties the module's text and image lookups to one bundle, picked by module name, so callers pass
 * only keys and file names.
 */
#include "Sources/QVPermissionManager/PermissionTexts.h"

#include "platform/foundation/ApplicationName.h"
#include "platform/foundation/ModuleBundle.h"
#include "platform/foundation/ObjectFormat.h"

namespace QVPermissionManager {
namespace {

// Used as a template argument, which needs an object with a fixed address, so it is a named array
// and not a string literal.
constexpr char moduleName[] = "QVPermissionManager";

const platform::Bundle& moduleBundle() { return platform::ModuleBundle::ofModule<moduleName>(); }

}  // namespace

std::string localized(const std::string& key) { return platform::ModuleBundle::localizedString(moduleBundle(), key); }

std::string localizedFormat(const std::string& key, const std::string& argument) {
  return platform::fillingObjectPlaceholders(localized(key), {argument});
}

platform::NSImage::Ref moduleImage(const std::string& fileName) {
  return platform::moduleImage(moduleBundle(), fileName);
}

const std::string& appName() {
  static const std::string name = platform::mainBundleDisplayName();
  return name;
}

}  // namespace QVPermissionManager
