#pragma once
// The application's name as the system shows it: "CFBundleDisplayName", then "CFBundleName", each
// from the main bundle's localised information dictionary first, then from its information
// dictionary; a value that is not text counts as missing. The empty text without either (or
// without a main bundle). Read afresh on each call.

#include <string>

namespace platform {

std::string mainBundleDisplayName();

}  // namespace platform
