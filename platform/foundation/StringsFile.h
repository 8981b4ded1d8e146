#pragma once
// ".strings" files, as a bundle's InfoPlist.strings: the old-style text form
// ("key" = "value"; with comments), UTF-8 or UTF-16 with its byte-order mark, or a property
// list holding a dictionary of texts.

#include <optional>

#include "platform/foundation/Value.h"

namespace platform::StringsFile {

// The key/value texts; none when the file is malformed.
std::optional<Value::Dict> parse(const Bytes& bytes);
// None when the file is missing or malformed.
std::optional<Value::Dict> readFile(const std::string& hostPath);

}  // namespace platform::StringsFile
