#pragma once
// Regular-expression helpers on texts (ICU syntax, the platform's). Ranges count UTF-16 code
// units.

#include <string>
#include <vector>

#include "platform/foundation/NSRange.h"
#include "platform/foundation/NSRegularExpression.h"

namespace NSString {

// For every match, left to right, the whole match's range and then one range per capture group
// (NSNotFoundRange for a group that took no part): g + 1 ranges per match for g groups, in one
// list. Empty when the pattern does not compile. `options` are NSRegularExpressionOptions.
std::vector<platform::NSRange> match(const std::string& text, const std::string& pattern, unsigned options);
// The range of every non-overlapping literal occurrence of `searchText`, left to right; an empty
// search text occurs nowhere.
std::vector<platform::NSRange> rangesOf(const std::string& text, const std::string& searchText);

}  // namespace NSString
