#include "Sources/QVAppleScript/ScriptTexts.h"

#include "platform/foundation/ModuleBundle.h"

namespace QVAppleScript {
namespace {

constexpr const char* moduleName = "QVAppleScript";

// Marks this module's code for the bundle lookup.
class BundleFinder {
 public:
  static void marker() {}
};

}  // namespace

std::string localized(const std::string& key) {
  return platform::ModuleBundle::localizedString(
      platform::ModuleBundle::requireOnce<&BundleFinder::marker>(moduleName), key);
}

}  // namespace QVAppleScript
