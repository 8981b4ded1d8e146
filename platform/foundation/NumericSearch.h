#pragma once
// compare(_:options: .numericSearch) without a locale, over the whole texts, as version texts are
// ordered: runs of ASCII digits compare by their value (leading zeros do not count, so "1.02" and
// "1.2" are the same), every other character by its UTF-16 code unit, and a text that runs out
// first orders before the longer one.

#include <compare>
#include <string_view>

namespace platform {

std::strong_ordering compareNumerically(std::string_view a, std::string_view b);

}  // namespace platform
