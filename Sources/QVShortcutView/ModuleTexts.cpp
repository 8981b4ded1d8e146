#include "Sources/QVShortcutView/ModuleTexts.h"

#include "platform/foundation/ModuleBundle.h"

namespace QVShortcutView {
namespace {

// The module's marker: code of this module, beside which its bundle may lie.
void moduleMarker() {}

std::shared_ptr<platform::Bundle> moduleBundle() {
  return platform::ModuleBundle::require("QVShortcutView", reinterpret_cast<const void*>(&moduleMarker));
}

}  // namespace

std::string localized(const std::string& key) {
  // Looked up on each use: the texts are only read for alerts, toasts and titles.
  return platform::ModuleBundle::localizedString(*moduleBundle(), key);
}

platform::NSImage::Ref moduleImage(const std::string& fileName) {
  return platform::moduleImage(*moduleBundle(), fileName);
}

}  // namespace QVShortcutView
