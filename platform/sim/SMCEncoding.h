#pragma once
// How the SMC holds its numbers, written as the firmware writes them. Multi-byte integers and fixed
// point are big-endian; "flt " is a little-endian IEEE single; "sp" types are signed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sim {

// A four-character name as the record carries it: first character in the top byte. Only texts of
// exactly four bytes are names; anything else gives 0.
std::uint32_t codeOfName(std::string_view name);
std::string nameOfCode(std::uint32_t code);

std::vector<std::uint8_t> unsignedBytes(std::uint64_t value, std::size_t size);
// "fpe2": unsigned, two fraction bits; negative values give 0, large ones the largest.
std::vector<std::uint8_t> fpe2Bytes(double value);
std::vector<std::uint8_t> fltBytes(float value);
// "sp78": two's complement with eight fraction bits, held to the range it can show.
std::vector<std::uint8_t> sp78Bytes(double value);

}  // namespace platform::sim
