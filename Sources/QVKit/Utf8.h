#pragma once
// UTF-8 checks and trimming for texts that arrive as bytes (child output, data values).

#include <string>
#include <string_view>

namespace QVKit {

// Well-formed UTF-8: no stray or overlong sequences, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view bytes);
// The text without white space and line breaks (Unicode's White_Space) at either end; the
// empty text when the bytes are not valid UTF-8.
std::string trimmingWhitespaceAndNewlines(std::string_view bytes);

}  // namespace QVKit
