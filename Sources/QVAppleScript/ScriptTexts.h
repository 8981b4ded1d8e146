#pragma once
// The module's texts: keys of its resource bundle "QVCategoryKit_QVAppleScript", found once per
// process.

#include <string>

namespace QVAppleScript {

// The translation of `key`; the key itself when the bundle has none.
std::string localized(const std::string& key);

}  // namespace QVAppleScript
