/*
 * Compiles patterns with ICU and reports matches as UTF-16 ranges. make() translates the options
 * and keeps the result in an immutable Compiled that copies of the expression share, while each
 * query creates its own matcher to hold the state of that search. Texts are converted to UTF-16
 * first and the ICU strings only borrow those units, so the converted text must outlive the
 * matcher.
 */
#include "platform/foundation/NSRegularExpression.h"

#include <unicode/regex.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace platform {
namespace {

constexpr std::pair<unsigned, uint32_t> optionFlags[] = {
    {NSRegularExpressionCaseInsensitive, UREGEX_CASE_INSENSITIVE},
    {NSRegularExpressionAllowCommentsAndWhitespace, UREGEX_COMMENTS},
    {NSRegularExpressionIgnoreMetacharacters, UREGEX_LITERAL},
    {NSRegularExpressionDotMatchesLineSeparators, UREGEX_DOTALL},
    {NSRegularExpressionAnchorsMatchLines, UREGEX_MULTILINE},
    {NSRegularExpressionUseUnixLineSeparators, UREGEX_UNIX_LINES},
    {NSRegularExpressionUseUnicodeWordBoundaries, UREGEX_UWORD},
};

// Clears each known bit as it goes, so whatever is left over is an unknown option: 1 | 128 leaves
// 128 and gives none.
std::optional<uint32_t> icuFlags(unsigned options) {
  uint32_t flags = 0;
  for (const auto& [option, flag] : optionFlags) {
    if (options & option) flags |= flag;
    options &= ~option;
  }
  if (options != 0) return std::nullopt;
  return flags;
}

NSRange rangeOf(int64_t start, int64_t end) {
  // ICU reports -1 for a group that took no part. Otherwise the end becomes a length: 3 to 7 gives
  // location 3, length 4.
  if (start < 0 || end < start) return NSNotFoundRange;
  return {static_cast<uint64_t>(start), static_cast<uint64_t>(end - start)};
}

}  // namespace

struct NSRegularExpression::Compiled {
  std::string pattern;
  unsigned options;
  std::unique_ptr<icu::RegexPattern> regex;
};

std::optional<NSRegularExpression> NSRegularExpression::make(const std::string& pattern, unsigned options,
                                                             std::string* error) {
  auto flags = icuFlags(options);
  if (!flags) {
    if (error) *error = "unknown regular expression options";
    return std::nullopt;
  }
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  const UTF16Text text(pattern);
  // The false says that the units need not end in a terminator. This constructor aliases the
  // buffer instead of copying it, so `text` has to stay in scope.
  icu::UnicodeString source(false, text.units().data(), static_cast<int32_t>(text.length()));
  std::unique_ptr<icu::RegexPattern> regex(icu::RegexPattern::compile(source, *flags, where, status));
  if (U_FAILURE(status) || !regex) {
    if (error) *error = std::string(u_errorName(status)) + " at offset " + std::to_string(where.offset);
    return std::nullopt;
  }
  return NSRegularExpression(std::make_shared<const Compiled>(Compiled{pattern, options, std::move(regex)}));
}

std::string NSRegularExpression::escapedPattern(const std::string& text) {
  constexpr std::string_view metacharacters = "\\*?+[(){}^$|./";
  std::string escaped;
  for (char c : text) {
    // Going byte by byte is enough for UTF-8, where no byte of a longer sequence equals an ASCII
    // character. "a.b" becomes "a\.b".
    if (metacharacters.find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

const std::string& NSRegularExpression::pattern() const { return compiled_->pattern; }

unsigned NSRegularExpression::options() const { return compiled_->options; }

std::size_t NSRegularExpression::numberOfCaptureGroups() const {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->regex->matcher(status));
  return U_SUCCESS(status) ? static_cast<std::size_t>(matcher->groupCount()) : 0;
}

std::vector<NSTextCheckingResult> NSRegularExpression::matches(const UTF16Text& text, NSRange range) const {
  std::vector<NSTextCheckingResult> results;
  const uint64_t length = text.length();
  // Clamping the length against what is left avoids an overflowing sum. In a text of 10 units,
  // location 8 with length 5 gives 8 to 10, and location NSNotFound gives the empty range 10 to
  // 10.
  const uint64_t start = std::min(range.location, length);
  const uint64_t end = start + std::min(range.length, length - start);
  icu::UnicodeString input(false, text.units().data(), static_cast<int32_t>(length));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->regex->matcher(input, status));
  if (U_FAILURE(status)) return results;
  // ICU treats the ends of a region as anchors by default, so "^" can match at the range's start
  // even in the middle of the text.
  matcher->region(static_cast<int64_t>(start), static_cast<int64_t>(end), status);
  while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
    NSTextCheckingResult result;
    // Group 0 is the whole match, hence the "<=": a pattern with two capture groups yields three
    // ranges.
    for (int32_t group = 0; group <= matcher->groupCount(); ++group)
      result.ranges.push_back(rangeOf(matcher->start64(group, status), matcher->end64(group, status)));
    results.push_back(std::move(result));
  }
  return results;
}

std::vector<NSTextCheckingResult> NSRegularExpression::matches(const std::string& text) const {
  const UTF16Text units(text);
  return matches(units, NSRange{0, units.length()});
}

bool NSRegularExpression::matchesEntireText(const std::string& text) const {
  const UTF16Text units(text);
  icu::UnicodeString input(false, units.units().data(), static_cast<int32_t>(units.length()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->regex->matcher(input, status));
  if (U_FAILURE(status)) return false;
  // Unlike find(), matches() succeeds only if the match spans the whole input: "a" fails on "ab".
  const bool whole = matcher->matches(status);
  return U_SUCCESS(status) && whole;
}

}  // namespace platform
