#include "Sources/QVShortcutView/ModuleTexts.h"

#include "platform/foundation/ModuleBundle.h"

namespace QVShortcutView {
namespace {

constexpr const char* moduleName = "QVShortcutView";

// Marks this module's code for the bundle lookup.
class BundleFinder {
 public:
  static void marker() {}
};

const platform::Bundle& moduleBundle() {
  return platform::ModuleBundle::requireOnce<&BundleFinder::marker>(moduleName);
}

}  // namespace

std::string localized(const std::string& key) { return platform::ModuleBundle::localizedString(moduleBundle(), key); }

platform::NSImage::Ref moduleImage(const std::string& fileName) {
  return platform::moduleImage(moduleBundle(), fileName);
}

}  // namespace QVShortcutView
