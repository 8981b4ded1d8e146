#pragma once
// Writes Value as JSON text the way NSJSONSerialization writes it, so that texts compare
// byte for byte with the platform's:
// - compact: no white space between tokens; pretty: one entry per line, two spaces per level,
//   " : " between key and value, an empty container as "{\n\n}" or "[\n\n]";
// - "/" is escaped as "\/", as are '"' and '\\'; \b \f \n \r \t by name, other control
//   characters as \u00XX; everything else stays UTF-8;
// - integers in decimal, Booleans as true/false, null as null; a double that is a whole
//   number below 2^53 in size as an integer ("1", not "1.0"), any other double in its shortest
//   form that reads back the same, in exponent form ("1e+20", "1e-05") below 1e-4 and from
//   1e16 on;
// - keys in dictionary order, or with sortedKeys in ascending order of their UTF-16 code units
//   (the order of the platform's text comparison).

#include <string>
#include <variant>

#include "platform/foundation/Value.h"

namespace platform::JSONWriter {

struct WritingOptions {
  bool prettyPrinted = false;
  bool sortedKeys = false;
};

struct Error {
  std::string message;
};

// NSJSONSerialization's isValidJSONObject: an array or dictionary at the top, and at every depth
// only texts that are well-formed UTF-8, finite numbers, Booleans, null, arrays and
// dictionaries, nested at most Value::maxNestingDepth levels. Dates, bytes and objects fail.
bool isValidJSONObject(const Value& value);

// The text, or why the value cannot be written (it is not a valid JSON object).
std::variant<std::string, Error> write(const Value& value, WritingOptions options = {});

}  // namespace platform::JSONWriter
