// Accessibility trust: this program's grant in the privacy facts, read on every call.

#include <gtest/gtest.h>

#include "platform/carbon/Accessibility.h"
#include "platform/foundation/PrivacyFacts.h"
#include "tests/support/PrivacyGrants.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// Changes the privacy grants step by step on one simulated Mac and checks that trust follows the
// accessibility grant alone.
TEST(AccessibilityTest, FollowsTheGrantOfThisProgram) {
  testsupport::TemporaryRoot root;
  EXPECT_FALSE(AXIsProcessTrusted());
  // A grant for another service must not count as accessibility trust.
  testsupport::setPrivacyGrant(root, kTCCServiceScreenCapture, true);
  EXPECT_FALSE(AXIsProcessTrusted());
  testsupport::setPrivacyGrant(root, kTCCServiceAccessibility, true);
  EXPECT_TRUE(AXIsProcessTrusted());
  // The second grant has left the first in place.
  EXPECT_TRUE(isPrivacyServiceGranted(kTCCServiceScreenCapture));
  EXPECT_FALSE(isPrivacyServiceGranted(kTCCServiceSystemPolicyAllFiles));
  testsupport::setPrivacyGrant(root, kTCCServiceAccessibility, false);
  EXPECT_FALSE(AXIsProcessTrusted());
  // Facts that cannot be parsed count as no grant.
  root.writeFile(privacyFactsPath, "not a property list");
  EXPECT_FALSE(AXIsProcessTrusted());
}

}  // namespace
}  // namespace platform
