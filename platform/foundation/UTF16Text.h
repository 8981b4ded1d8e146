#pragma once
// A text as NSString sees it: UTF-16 code units, with the boundaries of the characters a
// person sees (grapheme clusters, by ICU). Built from UTF-8; invalid UTF-8 sequences become
// U+FFFD, as decoding does on the platform.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/NSRange.h"

namespace platform {

class UTF16Text {
 public:
  explicit UTF16Text(std::string_view utf8);
  explicit UTF16Text(std::u16string units) : units_(std::move(units)) {}

  const std::u16string& units() const { return units_; }
  std::size_t length() const { return units_.size(); }
  std::string utf8() const;

  // The scalar that starts at `offset` (a lone surrogate as itself) and where it ends.
  char32_t scalarAt(std::size_t offset) const;
  std::size_t scalarEnd(std::size_t offset) const;

  // The start of the character that holds the code unit at `offset` (the offset itself
  // when it is a boundary); offsets past the end give the length.
  std::size_t characterStart(std::size_t offset) const;
  // The end of the character that holds the code unit at `offset`.
  std::size_t characterEnd(std::size_t offset) const;

  // The units of the range as UTF-8. The range is clamped to the text, and an end that
  // falls inside a character moves to that character's start, as does the location: a
  // character is never cut in half.
  std::string substring(NSRange range) const;

  static std::string utf8(std::u16string_view units);
  // Unicode's default lower-casing, as Swift's lowercased().
  static std::string lowercased(std::string_view utf8);
  // Unicode's default upper-casing, as Swift's uppercased().
  static std::string uppercased(std::string_view utf8);
  // Well-formed UTF-8: no stray, overlong or surrogate sequences, nothing past U+10FFFF.
  static bool isValidUTF8(std::string_view bytes);

 private:
  const std::vector<std::size_t>& boundaries() const;

  std::u16string units_;
  mutable std::vector<std::size_t> boundaries_;  // computed on first use
};

}  // namespace platform
