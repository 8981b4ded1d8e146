#pragma once
// ".strings" files, as a bundle's InfoPlist.strings: the old-style text form
// ("key" = "value"; with comments), UTF-8 or UTF-16 with its byte-order mark, or a property
// list holding a dictionary of texts.

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform::StringsFile {

// The key/value texts; none when the file is malformed.
std::optional<Value::Dict> parse(const Bytes& bytes);
// None when the file is missing, not a regular file (a FIFO is not waited on), larger than
// `maxSize` bytes or malformed.
std::optional<Value::Dict> readFile(const std::string& hostPath,
                                    std::size_t maxSize = std::numeric_limits<std::size_t>::max());

}  // namespace platform::StringsFile
