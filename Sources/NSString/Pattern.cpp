#include "Sources/NSString/Pattern.h"

namespace NSString {

std::vector<platform::NSRange> match(const std::string& text, const std::string& pattern, unsigned options) {
  std::vector<platform::NSRange> ranges;
  auto expression = platform::NSRegularExpression::make(pattern, options);
  if (!expression) return ranges;
  for (const auto& result : expression->matches(text))
    ranges.insert(ranges.end(), result.ranges.begin(), result.ranges.end());
  return ranges;
}

std::vector<platform::NSRange> rangesOf(const std::string& text, const std::string& searchText) {
  if (searchText.empty()) return {};
  // Taken literally by the option alone: escaping it as well would make every escape a
  // backslash to find, and a text with a dot or a bracket would never be found.
  return match(text, searchText, platform::NSRegularExpressionIgnoreMetacharacters);
}

}  // namespace NSString
