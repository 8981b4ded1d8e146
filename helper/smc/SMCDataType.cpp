/*
 * Looks up SMC data types by name and turns a value's raw bytes into a double. One table serves
 * the lookup in both directions. decodedValue picks width, byte order, sign and scale from the
 * type and leaves the arithmetic to small helpers, which do no length checks and depend on the one
 * at its top. Nothing here keeps state.
 */
#include "helper/smc/SMCDataType.h"

#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace helper {

namespace {

// A new type needs a row here and a larger array size; without a row its name comes back empty and
// its text is not recognised. Names match exactly, so "ui8" without the space finds nothing.
constexpr std::array<std::pair<SMCDataType, std::string_view>, 18> names{{
    {SMCDataType::ui8, "ui8 "},  {SMCDataType::ui16, "ui16"}, {SMCDataType::ui32, "ui32"},
    {SMCDataType::sp1e, "sp1e"}, {SMCDataType::sp3c, "sp3c"}, {SMCDataType::sp5b, "sp5b"},
    {SMCDataType::sp5a, "sp5a"}, {SMCDataType::spa5, "spa5"}, {SMCDataType::sp69, "sp69"},
    {SMCDataType::sp78, "sp78"}, {SMCDataType::sp87, "sp87"}, {SMCDataType::sp96, "sp96"},
    {SMCDataType::spb4, "spb4"}, {SMCDataType::spf0, "spf0"}, {SMCDataType::flt, "flt "},
    {SMCDataType::fpe2, "fpe2"}, {SMCDataType::fp2e, "fp2e"}, {SMCDataType::fds, "{fds"},
}};

// The first byte is the most significant: 01 2C gives 300. A count above 4 would shift the first
// bytes out of the result.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t count) {
  std::uint32_t number = 0;
  for (std::size_t index = 0; index < count; ++index) number = (number << 8) | bytes[index];
  return number;
}

// The "sp" types are signed: FF 00 as "sp78" is -1.0, not 255.0, so a battery below zero degrees
// does not read as a scorching one.
double signedFixedPoint(std::span<const std::uint8_t> bytes, int fractionBits) {
  // The sum is cut to 16 bits before the signed cast, so that the top bit becomes the sign. For
  // "sp78", 19 80 is 6528, and 6528 / 2^8 = 25.5.
  auto raw = static_cast<std::int16_t>(static_cast<std::uint16_t>(bigEndian(bytes, 2)));
  return std::ldexp(static_cast<double>(raw), -fractionBits);
}

double littleEndianFloat(std::span<const std::uint8_t> bytes) {
  // Each byte is widened to 32 unsigned bits before its shift, since a byte of 0x80 or more moved
  // up by 24 would reach the sign bit of an int. 00 00 80 3F gives 1.0.
  std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                       static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<double>(std::bit_cast<float>(bits));
}

}  // namespace

std::string_view rawValue(SMCDataType type) {
  for (const auto& [known, name] : names) {
    if (known == type) return name;
  }
  return "";
}

std::optional<SMCDataType> smcDataTypeFromRaw(std::string_view raw) {
  for (const auto& [type, name] : names) {
    if (name == raw) return type;
  }
  return std::nullopt;
}

std::optional<double> decodedValue(SMCDataType type, std::span<const std::uint8_t> bytes) {
  // Four bytes are required whatever the type, so the cases below can index without checks; two
  // bytes give none even for "ui8 ".
  if (bytes.size() < 4) return std::nullopt;
  switch (type) {
    case SMCDataType::ui8:
      return bytes[0];
    case SMCDataType::ui16:
      return bigEndian(bytes, 2);
    case SMCDataType::ui32:
      return bigEndian(bytes, 4);
    case SMCDataType::sp1e:
      return signedFixedPoint(bytes, 14);
    case SMCDataType::sp3c:
      return signedFixedPoint(bytes, 12);
    case SMCDataType::sp5b:
      return signedFixedPoint(bytes, 11);
    case SMCDataType::sp5a:
      return signedFixedPoint(bytes, 10);
    case SMCDataType::sp69:
      return signedFixedPoint(bytes, 9);
    case SMCDataType::sp78:
      return signedFixedPoint(bytes, 8);
    case SMCDataType::sp87:
      return signedFixedPoint(bytes, 7);
    case SMCDataType::sp96:
      return signedFixedPoint(bytes, 6);
    case SMCDataType::spa5:
      return signedFixedPoint(bytes, 5);
    case SMCDataType::spb4:
      return signedFixedPoint(bytes, 4);
    case SMCDataType::spf0:
      return signedFixedPoint(bytes, 0);
    case SMCDataType::flt:
      return littleEndianFloat(bytes);
    case SMCDataType::fpe2:
      // The low two bits of the second byte are the fraction and are dropped: 1F 40 gives 31 * 64
      // + 16 = 2000.
      return bytes[0] * 64.0 + (bytes[1] >> 2);
    // With none returned for these, SMC::getValue goes on to read the bytes by their size.
    case SMCDataType::fp2e:
    case SMCDataType::fds:
      break;
  }
  return std::nullopt;
}

}  // namespace helper
