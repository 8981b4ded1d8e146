/*
 * Converts between bytes and hexadecimal text, so that tests can write and compare binary data as
 * strings.
 */
#pragma once
// Test vectors are written in hexadecimal.

#include <string>

#include "platform/foundation/Value.h"

namespace cryptotest {

inline platform::Bytes fromHex(const std::string& hex) {
  platform::Bytes bytes;
  // An unpaired last digit is dropped: "abc" gives the single byte 0xAB.
  for (size_t at = 0; at + 1 < hex.size(); at += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
  return bytes;
}

template <class Container>
std::string toHex(const Container& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t byte : bytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 0xF];
  }
  return hex;
}

}  // namespace cryptotest
