#pragma once
// A value of the user's global domain ("NSGlobalDomain"), read from its file now:
// the settings of System Settings that AppKit follows (region, languages, accent colour).

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

std::optional<Value> globalPreference(const std::string& key);

}  // namespace platform
