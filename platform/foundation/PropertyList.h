#pragma once
// XML and binary property lists, read and written through libplist.
//
// What a round trip gives back:
// - Boolean, Integer, Real (1.0 too), text, data, arrays and dictionaries (empty ones
//   too) come back as they went.
// - Unsigned comes back as Unsigned above INT64_MAX and as Integer otherwise: property
//   lists keep integers signed and mark only those that need it as unsigned.
// - A date keeps whole seconds in XML (the fraction is cut toward the reference date)
//   and microseconds in binary; in the one second just before the reference date the
//   binary reader of libplist 2.2 loses the sign of the fraction.
//
// Limits, reported as failure rather than guessed around: dates must be within
// 2^31 seconds of the reference date (about 1933 to 2069), texts and keys must be
// valid UTF-8 without NUL, nesting may not go deeper than Value::maxNestingDepth, and
// null and objects have no property-list form. A binary property list may not unfold
// into more than four objects per byte of input (a list that references the same
// container again and again), nor refer to itself.

#include "platform/foundation/Value.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace platform::PropertyList {

enum class Format { XML, Binary };

// XML or binary, told apart by the binary header; none on anything malformed.
std::optional<Value> parse(const Bytes& bytes);
std::optional<Value> parse(std::string_view text);

// None when the value has no property-list form (see above).
std::optional<Bytes> serialize(const Value& value, Format format);

// None when the file is missing, unreadable, not a regular file (a FIFO is not waited on), larger
// than `maxSize` bytes or not a property list.
std::optional<Value> readFile(const std::string& hostPath,
                              std::size_t maxSize = std::numeric_limits<std::size_t>::max());

// Atomic: written to a temporary file in the same folder, then renamed over the
// target, whose permissions it keeps (a new file gets 0644). False on any failure,
// and the target is then untouched.
bool writeFile(const std::string& hostPath, const Value& value, Format format);

// A preferences domain's stored dictionary: an empty one when nothing is at the path; none when a
// file is there but cannot be read or holds no dictionary, so that a write leaves it alone.
std::optional<Value::Dict> readDomainFile(const std::string& hostPath);

}  // namespace platform::PropertyList
