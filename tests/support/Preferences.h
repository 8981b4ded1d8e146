#pragma once
// Preferences of the simulated Mac's user, written through UserDefaults into the
// current root (use with a TemporaryRoot): the program's own domain and the
// global domain that System Settings writes.

#include <string>

#include "platform/foundation/Value.h"

namespace testsupport {

void setDefault(const std::string& key, platform::Value value);
void setGlobalPreference(const std::string& key, platform::Value value);

}  // namespace testsupport
