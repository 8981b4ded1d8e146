#pragma once
// Reads JSON text into Value, as NSJSONSerialization reads it: integers that fit
// int64 are Integer, larger non-negative ones Unsigned, every other number Real (1.0
// stays Real); true/false are Boolean, null is Null (a value, as NSNull), objects are
// dictionaries and arrays arrays. Nesting deeper than Value::maxNestingDepth, bad
// syntax, numbers too large for a double and ill-formed UTF-8 are errors.

#include "platform/foundation/Value.h"

#include <string>
#include <string_view>
#include <variant>

namespace platform::JSONReader {

struct Error {
  std::string message;
};

// Exactly one JSON text; anything but white space after it is an error.
std::variant<Value, Error> read(std::string_view text);
// As read(), but the top level must be an object or an array, as the platform reads with no
// options: a bare scalar is an error.
std::variant<Value, Error> readWithoutFragments(std::string_view text);

}  // namespace platform::JSONReader
