#pragma once
// NSKeyedArchiver's archives of the objects the platform stores. A URL, as user defaults keep a URL: a binary property list
// {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root": UID 1}, "$objects":
// ["$null", {"$class": UID 3, "NS.base": UID 0, "NS.relative": UID 2}, "<absolute URL>",
// {"$classname": "NSURL", "$classes": ["NSURL", "NSObject"]}]}.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace platform::KeyedArchiver {

// The archive of one object of `className` whose encoder writes only numbers, kept inline in the
// object's entry: {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root": UID 1},
// "$objects": ["$null", {"$class": UID 2, <key>: <number>...}, {"$classname": className, "$classes":
// [className, "NSObject"]}]}. Values that are not numbers are left out.
Bytes archivedNumberObject(const std::string& className, const Value::Dict& fields);
// Secure decoding of such an archive: the number fields among `keys` of its root object when that
// object is of `allowedClass`; none for any other class or a malformed archive. Integers read back
// as signed 64-bit numbers, as the archiver keeps them.
std::optional<Value::Dict> unarchivedNumberObject(const Bytes& archive, const std::string& allowedClass,
                                                  const std::vector<std::string>& keys);

Bytes archivedURL(const URL& url);
// The URL of such an archive; none for anything else, and for a URL relative to a base URL
// (which the system's code never stores).
std::optional<URL> unarchivedURL(const Bytes& archive);

}  // namespace platform::KeyedArchiver
