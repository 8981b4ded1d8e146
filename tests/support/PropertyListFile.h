#pragma once
// A fact of the simulated Mac written as a property list (XML) at a macOS path under the test's
// root, its folders created on the way.

#include <string_view>

#include "platform/foundation/Value.h"
#include "tests/support/TemporaryRoot.h"

namespace testsupport {

void writePropertyList(const TemporaryRoot& root, std::string_view macPath, const platform::Value& value);

}  // namespace testsupport
