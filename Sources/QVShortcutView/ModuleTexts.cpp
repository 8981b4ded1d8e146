#include "Sources/QVShortcutView/ModuleTexts.h"

#include "platform/foundation/ModuleBundle.h"

namespace QVShortcutView {
namespace {

// The module's marker: code of this module, beside which its bundle may lie.
void moduleMarker() {}

}  // namespace

std::string localized(const std::string& key) {
  // Looked up on each use: the texts are only read for an alert.
  auto bundle = platform::ModuleBundle::require("QVShortcutView", reinterpret_cast<const void*>(&moduleMarker));
  return platform::ModuleBundle::localizedString(*bundle, key);
}

}  // namespace QVShortcutView
