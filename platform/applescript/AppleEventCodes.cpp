/*
 * Converts between a 32-bit code and its four characters, taking the most significant byte first
 * in both directions and refusing any byte outside 0x20 to 0x7e, so a text that fourCharText
 * returns leads back to the same code.
 */
#include "platform/applescript/AppleEventCodes.h"

namespace platform {
namespace {

bool printable(unsigned char character) { return character >= 0x20 && character < 0x7f; }

}  // namespace

std::optional<std::string> fourCharText(DescType code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto character = static_cast<unsigned char>(code >> shift);
    if (!printable(character)) return std::nullopt;
    text.push_back(static_cast<char>(character));
  }
  return text;
}

std::optional<DescType> fourCharCode(const std::string& text) {
  if (text.size() != 4) return std::nullopt;
  DescType code = 0;
  for (unsigned char character : text) {
    if (!printable(character)) return std::nullopt;
    code = code << 8 | character;
  }
  return code;
}

}  // namespace platform
