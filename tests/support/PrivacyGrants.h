#pragma once
// Grants or revokes a privacy service for this test program in the simulated Mac's privacy facts.

#include <string>

#include "tests/support/TemporaryRoot.h"

namespace testsupport {

void setPrivacyGrant(const TemporaryRoot& root, const std::string& service, bool granted);

}  // namespace testsupport
