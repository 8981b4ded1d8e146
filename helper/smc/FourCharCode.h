#pragma once
// SMC keys and data types are four-character names packed into 32 bits, first character in the
// most significant byte ("FS! " is 46 53 21 20). The same rule packs other four-character codes.

#include <cstdint>
#include <string>
#include <string_view>

namespace helper {

// Each byte of the text's UTF-8 form shifted in from the right: a shorter text leaves leading zero
// bytes, a longer one keeps its last four bytes, the empty text gives 0.
std::uint32_t fourCharCode(std::string_view text);
// Four characters from the most significant byte down, each byte the character of that code point
// (U+0000 to U+00FF, zero bytes kept), as UTF-8.
std::string fourCharString(std::uint32_t code);

}  // namespace helper
