#pragma once
// The module's texts, looked up in its resource bundle ("QVCategoryKit_QVShortcutView"); a key
// without a translation is itself. Without the bundle the program stops, as every module with
// resources does.

#include <string>

namespace QVShortcutView {

std::string localized(const std::string& key);

}  // namespace QVShortcutView
