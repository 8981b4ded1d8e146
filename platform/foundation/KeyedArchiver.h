#pragma once
// NSKeyedArchiver's form of a URL, as user defaults keep a URL: a binary property list
// {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root": UID 1}, "$objects":
// ["$null", {"$class": UID 3, "NS.base": UID 0, "NS.relative": UID 2}, "<absolute URL>",
// {"$classname": "NSURL", "$classes": ["NSURL", "NSObject"]}]}.

#include <optional>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace platform::KeyedArchiver {

Bytes archivedURL(const URL& url);
// The URL of such an archive; none for anything else, and for a URL relative to a base URL
// (which the system's code never stores).
std::optional<URL> unarchivedURL(const Bytes& archive);

}  // namespace platform::KeyedArchiver
