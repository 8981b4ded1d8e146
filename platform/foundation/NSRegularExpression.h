#pragma once
// NSRegularExpression: the platform's regular expressions are ICU's, so the pattern syntax
// is ICU's and each option is one ICU flag. Ranges are in UTF-16 code units (NSRange.h).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSRange.h"
#include "platform/foundation/UTF16Text.h"

namespace platform {

enum NSRegularExpressionOptions : unsigned {
  NSRegularExpressionCaseInsensitive = 1 << 0,
  NSRegularExpressionAllowCommentsAndWhitespace = 1 << 1,
  NSRegularExpressionIgnoreMetacharacters = 1 << 2,
  NSRegularExpressionDotMatchesLineSeparators = 1 << 3,
  NSRegularExpressionAnchorsMatchLines = 1 << 4,
  NSRegularExpressionUseUnixLineSeparators = 1 << 5,
  NSRegularExpressionUseUnicodeWordBoundaries = 1 << 6,
};

// One match: the whole match first, then one range per capture group of the pattern; a
// group that took no part is NSNotFoundRange.
struct NSTextCheckingResult {
  std::vector<NSRange> ranges;

  NSRange range() const { return ranges.front(); }
  std::size_t numberOfRanges() const { return ranges.size(); }
  NSRange rangeAt(std::size_t index) const { return index < ranges.size() ? ranges[index] : NSNotFoundRange; }
};

class NSRegularExpression {
 public:
  // None, with ICU's reason in `error`, when the pattern does not compile; option bits
  // that the platform does not define are refused the same way.
  static std::optional<NSRegularExpression> make(const std::string& pattern, unsigned options,
                                                 std::string* error = nullptr);
  // The text with a backslash before each of \ * ? + [ ( ) { } ^ $ | . /
  static std::string escapedPattern(const std::string& text);

  const std::string& pattern() const;
  unsigned options() const;
  std::size_t numberOfCaptureGroups() const;

  // Every match inside the range (clamped to the text), left to right.
  std::vector<NSTextCheckingResult> matches(const UTF16Text& text, NSRange range) const;
  std::vector<NSTextCheckingResult> matches(const std::string& text) const;
  // Whether the pattern matches the whole text, as a predicate's MATCHES.
  bool matchesEntireText(const std::string& text) const;

 private:
  struct Compiled;
  explicit NSRegularExpression(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace platform
