/*
 * Packs text into a 32-bit code by shifting bytes in, and unpacks it from the top byte down.
 */
#include "helper/smc/FourCharCode.h"

namespace helper {

std::uint32_t fourCharCode(std::string_view text) {
  std::uint32_t code = 0;
  // Without the cast a signed char of 0xE9 would extend to FFFFFFE9 and overwrite the earlier
  // bytes.
  for (char byte : text) code = (code << 8) | static_cast<std::uint8_t>(byte);
  return code;
}

std::string fourCharString(std::uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    auto byte = static_cast<std::uint8_t>((code >> shift) & 0xff);
    if (byte < 0x80) {
      text.push_back(static_cast<char>(byte));
    } else {
      // 0xA9 becomes the two bytes C2 A9.
      text.push_back(static_cast<char>(0xc0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3f)));
    }
  }
  return text;
}

}  // namespace helper
