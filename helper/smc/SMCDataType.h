#pragma once
// The data types the SMC client knows, by their four-character names (trailing spaces included),
// and how each turns its bytes into a number.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace helper {

enum class SMCDataType {
  ui8, ui16, ui32, sp1e, sp3c, sp5b, sp5a, spa5, sp69, sp78, sp87, sp96, spb4, spf0, flt, fpe2, fp2e, fds,
};

// "ui8 ", "ui16", ..., "flt ", "fpe2", "fp2e", "{fds".
std::string_view rawValue(SMCDataType type);
std::optional<SMCDataType> smcDataTypeFromRaw(std::string_view raw);

// The number the type's bytes stand for (`bytes` holds at least four), or none for the types that
// have no numeric reading ("fp2e", "{fds").
//   ui8/ui16/ui32  unsigned, big-endian
//   sp..           signed (two's complement) big-endian 16 bits; the last letter of the name, read
//                  as a hexadecimal digit, is the number of fraction bits
//   flt            IEEE single, little-endian
//   fpe2           unsigned 16 bits with two fraction bits, whole part only
std::optional<double> decodedValue(SMCDataType type, std::span<const std::uint8_t> bytes);

}  // namespace helper
