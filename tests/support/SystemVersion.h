#pragma once
// The simulated Mac's OS version for a test: SystemVersion.plist under the test's root.

#include <string>

#include "tests/support/TemporaryRoot.h"

namespace testsupport {

void useSystemVersion(const TemporaryRoot& root, const std::string& productVersion);

}  // namespace testsupport
