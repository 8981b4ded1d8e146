/*
 * Decodes one character at a time from the front, and both public functions advance by the decoded
 * length until the end or the first malformed sequence. The decoder needs a position inside the
 * text, which their loop conditions ensure.
 */
#include "Sources/QVKit/Utf8.h"

#include <optional>

namespace QVKit {
namespace {

struct Decoded {
  char32_t code;
  size_t length;
};

std::optional<Decoded> decodeAt(std::string_view bytes, size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  // Rejects a stray continuation byte and a sequence cut off by the end, so the loop below stays
  // in bounds.
  if (length == 0 || at + length > bytes.size()) return std::nullopt;
  // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t next = 1; next < length; ++next) {
    const auto continuation = static_cast<unsigned char>(bytes[at + next]);
    if ((continuation & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (continuation & 0x3F);
  }
  // Indexed by length, to catch overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes
  // must reach.
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return Decoded{code, length};
}

bool isWhitespaceOrNewline(char32_t code) {
  return (code >= 0x09 && code <= 0x0D) || code == 0x20 || code == 0x85 || code == 0xA0 || code == 0x1680 ||
         (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 || code == 0x202F || code == 0x205F ||
         code == 0x3000;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    auto decoded = decodeAt(bytes, at);
    if (!decoded) return false;
    at += decoded->length;
  }
  return true;
}

std::string trimmingWhitespaceAndNewlines(std::string_view bytes) {
  size_t first = bytes.size();  // of the first character that stays
  size_t end = 0;               // just past the last one
  for (size_t at = 0; at < bytes.size();) {
    auto decoded = decodeAt(bytes, at);
    // A bad byte anywhere empties the result, even after good text.
    if (!decoded) return {};
    if (!isWhitespaceOrNewline(decoded->code)) {
      if (first == bytes.size()) first = at;
      end = at + decoded->length;
    }
    at += decoded->length;
  }
  // " a b " gives first 1 and end 4, hence "a b"; all white space leaves end at 0.
  return first < end ? std::string(bytes.substr(first, end - first)) : std::string();
}

}  // namespace QVKit
