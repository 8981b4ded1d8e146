#pragma once
// What the panel shows: texts from the module's bundle "QVCategoryKit_QVFileAccess" by their
// English keys, and the application's name.

#include <string>

namespace QVFileAccess {

// The translation of `key`; the key itself when the bundle has none.
std::string localized(const std::string& key);
// The translated format of `key` with the application's name for its placeholder.
std::string localizedWithAppName(const std::string& key);
// Computed once: "CFBundleDisplayName", then "CFBundleName", each from the localised information
// dictionary first; the empty text when none is a text.
const std::string& appName();

}  // namespace QVFileAccess
