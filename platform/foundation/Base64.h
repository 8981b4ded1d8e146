#pragma once
// Base64 of Data, as Foundation's base64EncodedString() and Data(base64Encoded:) without
// options: the standard alphabet, "=" padding, no line breaks; the decoder takes only a
// whole number of padded four-character groups and refuses any other character (blanks and
// line breaks too).

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform::Base64 {

std::string encode(const Bytes& bytes);
std::optional<Bytes> decode(std::string_view text);

}  // namespace platform::Base64
