#include "platform/foundation/NumericSearch.h"

#include <cstddef>
#include <string>

#include "platform/foundation/UTF16Text.h"

namespace platform {
namespace {

bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// The digit run that starts at `position`, without its leading zeros; `position` moves past it.
std::u16string_view digitRun(const std::u16string& text, std::size_t& position) {
  std::size_t start = position;
  while (position < text.size() && isDigit(text[position])) ++position;
  while (start + 1 < position && text[start] == u'0') ++start;
  return std::u16string_view(text).substr(start, position - start);
}

// By value, however long the runs are: a longer run (zeros gone) is the larger number.
std::strong_ordering compareRuns(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() <=> b.size();
  return a.compare(b) <=> 0;
}

}  // namespace

std::strong_ordering compareNumerically(std::string_view a, std::string_view b) {
  const std::u16string left = UTF16Text(a).units();
  const std::u16string right = UTF16Text(b).units();
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < left.size() && j < right.size()) {
    if (isDigit(left[i]) && isDigit(right[j])) {
      if (auto order = compareRuns(digitRun(left, i), digitRun(right, j)); order != 0) return order;
      continue;
    }
    if (left[i] != right[j]) return left[i] <=> right[j];
    ++i;
    ++j;
  }
  return (i < left.size()) <=> (j < right.size());
}

}  // namespace platform
