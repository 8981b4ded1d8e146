/*
 * Turns numbers into the byte layouts SMC keys hold and packs four-character names into 32-bit
 * codes and back. The fixed-point encoders scale, round and clamp, then hand an integer to
 * unsignedBytes, which sets the big-endian order; fltBytes lays out its own bytes, low one first.
 */
#include "platform/sim/SMCEncoding.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace platform::sim {

std::uint32_t codeOfName(std::string_view name) {
  if (name.size() != 4) return 0;
  std::uint32_t code = 0;
  // The cast to unsigned keeps a character above 0x7f from sign-extending over the bytes already
  // shifted in.
  for (char character : name) code = (code << 8) | static_cast<std::uint8_t>(character);
  return code;
}

std::string nameOfCode(std::uint32_t code) {
  std::string name(4, '\0');
  for (int index = 0; index < 4; ++index) {
    name[static_cast<std::size_t>(index)] = static_cast<char>((code >> (8 * (3 - index))) & 0xff);
  }
  return name;
}

std::vector<std::uint8_t> unsignedBytes(std::uint64_t value, std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0);
  // Fills from the last byte backwards: 0x1234 in four bytes gives 00 00 12 34. High bytes that do
  // not fit are dropped.
  for (std::size_t index = size; index > 0 && value != 0; --index) {
    bytes[index - 1] = static_cast<std::uint8_t>(value & 0xff);
    value >>= 8;
  }
  return bytes;
}

std::vector<std::uint8_t> fpe2Bytes(double value) {
  double scaled = std::clamp(std::round(value * 4.0), 0.0, 65535.0);
  // NaN passes through std::clamp, and converting it to an integer is undefined, so it becomes 0.
  // As a normal case, 1200.5 scales to 4802, bytes 12 c2.
  if (std::isnan(scaled)) scaled = 0.0;
  return unsignedBytes(static_cast<std::uint64_t>(scaled), 2);
}

std::vector<std::uint8_t> fltBytes(float value) {
  auto bits = std::bit_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits & 0xff), static_cast<std::uint8_t>((bits >> 8) & 0xff),
          static_cast<std::uint8_t>((bits >> 16) & 0xff), static_cast<std::uint8_t>(bits >> 24)};
}

std::vector<std::uint8_t> sp78Bytes(double value) {
  double scaled = std::clamp(std::round(value * 256.0), -32768.0, 32767.0);
  if (std::isnan(scaled)) scaled = 0.0;
  // Through int16_t first, so a negative value keeps its two's complement bits: -1.5 scales to
  // -384, bytes fe 80.
  auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled));
  return unsignedBytes(bits, 2);
}

}  // namespace platform::sim
