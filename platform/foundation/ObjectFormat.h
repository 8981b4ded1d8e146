#pragma once
// Filling a translated format with texts, as String(format:) fills "%@" with objects, but without
// any printf-family call, so that a translation holding "%s" or "%n" cannot read or write memory.
// "%@" takes the next argument, "%N$@" the Nth (from 1), "%%" is one "%"; an argument that is not
// there fills in as the empty text, and every other "%" stays as it is written.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string fillingObjectPlaceholders(std::string_view format, const std::vector<std::string>& arguments);

}  // namespace platform
