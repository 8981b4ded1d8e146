#include "Sources/QVAppleScript/ScriptTexts.h"

#include "platform/foundation/ModuleBundle.h"

namespace QVAppleScript {
namespace {

constexpr char moduleName[] = "QVAppleScript";

}  // namespace

std::string localized(const std::string& key) {
  return platform::ModuleBundle::localizedString(
      platform::ModuleBundle::ofModule<moduleName>(), key);
}

}  // namespace QVAppleScript
