#pragma once
// A key's value as SMC reads and writes pass it around.

#include <cstdint>
#include <string>
#include <vector>

namespace helper {

struct SMCValue {
  static constexpr std::size_t byteCount = 32;

  // The value every read starts from: the key, no size, no type, 32 zero bytes.
  explicit SMCValue(std::string key) : key(std::move(key)) {}

  std::string key;
  std::uint32_t dataSize = 0;
  std::string dataType;  // four characters; trailing spaces belong to the name ("ui8 ")
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(byteCount, 0);
};

}  // namespace helper
