/*
 * Packs three bytes into a 24-bit group and cuts it into four 6-bit characters, and decodes by the
 * reverse path through a table built at compile time from the same alphabet.
 */
#include "platform/foundation/Base64.h"

#include <array>

namespace platform::Base64 {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> decodingTable() {
  std::array<int, 256> table{};
  // -1 marks characters outside the alphabet; "=" is among them, so misplaced padding is refused
  // too.
  table.fill(-1);
  for (size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  return table;
}

constexpr auto sextetOf = decodingTable();

}  // namespace

std::string encode(const Bytes& bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const size_t count = std::min<size_t>(3, bytes.size() - at);
    std::uint32_t group = std::uint32_t{bytes[at]} << 16;
    if (count > 1) group |= std::uint32_t{bytes[at + 1]} << 8;
    if (count > 2) group |= bytes[at + 2];
    // `count` bytes fill `count` + 1 characters: the single byte 0x4D gives 19 and 16, so "TQ==".
    for (size_t i = 0; i < 4; ++i) text += i <= count ? alphabet[(group >> (18 - 6 * i)) & 0x3F] : '=';
  }
  return text;
}

std::optional<Bytes> decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  Bytes bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t at = 0; at < text.size(); at += 4) {
    const bool lastGroup = at + 4 == text.size();
    // Padding counts in the last group alone; "TQ==" has 2, leaving two sextets and one byte.
    const size_t padding = lastGroup ? (text[at + 3] == '=') + (text[at + 2] == '=' && text[at + 3] == '=') : 0;
    std::uint32_t group = 0;
    for (size_t i = 0; i < 4 - padding; ++i) {
      const int sextet = sextetOf[static_cast<unsigned char>(text[at + i])];
      if (sextet < 0) return std::nullopt;
      group |= static_cast<std::uint32_t>(sextet) << (18 - 6 * i);
    }
    for (size_t i = 0; i < 3 - padding; ++i) bytes.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * i)));
  }
  return bytes;
}

}  // namespace platform::Base64
