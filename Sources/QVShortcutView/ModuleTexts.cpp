/*
 * Looks up this module's texts and images in its own resource bundle.
 */
#include "Sources/QVShortcutView/ModuleTexts.h"

#include "platform/foundation/ModuleBundle.h"

namespace QVShortcutView {
namespace {

// A named array, because a string literal cannot be the template argument that ofModule takes.
constexpr char moduleName[] = "QVShortcutView";

const platform::Bundle& moduleBundle() {
  return platform::ModuleBundle::ofModule<moduleName>();
}

}  // namespace

std::string localized(const std::string& key) { return platform::ModuleBundle::localizedString(moduleBundle(), key); }

platform::NSImage::Ref moduleImage(const std::string& fileName) {
  return platform::moduleImage(moduleBundle(), fileName);
}

}  // namespace QVShortcutView
