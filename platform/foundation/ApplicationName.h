#pragma once
// The application's name as its modules show it: the main bundle's "CFBundleDisplayName", then its
// "CFBundleName", each from the localised information dictionary first; a value that is not text
// is passed over; none gives the empty text. Read afresh on each call: modules keep their own copy.

#include <string>

namespace platform {

std::string mainBundleApplicationName();

}  // namespace platform
