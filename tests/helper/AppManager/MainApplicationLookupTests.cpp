/*
 * Checks that MainApplicationLookup searches the processes only when it has to, by counting calls
 * of the search it is given while real programs start and stop. The process found last is
 * remembered and confirmed on later questions about the same identifier. Once it has ended, or
 * another identifier is asked for, the search runs again.
 */
#include "helper/AppManager/MainApplicationLookup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>

#include "tests/support/RunningProgram.h"
#include "tests/support/TemporaryRoot.h"

namespace helper {
namespace {

// Of this test program alone: the processes are looked for machine-wide, where other tests run theirs.
const std::string mainApplication = "com.Tolvane.Voltmere.Lookup" + std::to_string(getpid());

// The workspace's answer, counted: how often the processes were looked through.
class MainApplicationLookupTest : public ::testing::Test {
 protected:
  std::string install(const std::string& macPath) {
    return testsupport::installBundledApplication(root_, macPath, mainApplication);
  }

  testsupport::TemporaryRoot root_;
  // Declared before lookup_, whose callback counts here, so that it is destroyed after it.
  std::atomic<int> scans_{0};
  MainApplicationLookup lookup_{[this](const std::string& identifier) {
    ++scans_;
    return platform::NSRunningApplication::runningApplicationsWithBundleIdentifier(identifier);
  }};
};

TEST_F(MainApplicationLookupTest, TheProcessFoundLastIsConfirmedWithoutLookingThroughAllAgain) {
  testsupport::RunningProgram application(install("/Applications/Voltmere.app"));
  EXPECT_TRUE(lookup_.isRunning(mainApplication));
  for (int pass = 0; pass < 10; ++pass) EXPECT_TRUE(lookup_.isRunning(mainApplication));
  // Eleven questions and one search: the ten in the loop only confirm the remembered process.
  EXPECT_EQ(scans_, 1);
}

TEST_F(MainApplicationLookupTest, OnceItHasEndedTheProcessesAreLookedThroughAgain) {
  auto first = std::make_unique<testsupport::RunningProgram>(install("/Applications/Voltmere.app"));
  ASSERT_TRUE(lookup_.isRunning(mainApplication));
  testsupport::RunningProgram second(install("/Applications/Voltmere Copy.app"));
  first->stop();
  EXPECT_TRUE(lookup_.isRunning(mainApplication)) << "the other copy runs";
  EXPECT_EQ(scans_, 2);
  second.stop();
  EXPECT_FALSE(lookup_.isRunning(mainApplication));
  EXPECT_FALSE(lookup_.isRunning(mainApplication));
  // One search found the first copy and one more the second. After that no running process is
  // remembered, so both negative answers cost a search, which makes 4.
  EXPECT_EQ(scans_, 4) << "nothing to confirm: every question looks";
}

TEST_F(MainApplicationLookupTest, AnotherBundleIsLookedForAfresh) {
  testsupport::RunningProgram application(install("/Applications/Voltmere.app"));
  ASSERT_TRUE(lookup_.isRunning(mainApplication));
  EXPECT_FALSE(lookup_.isRunning("com.Tolvane.Other"));
  EXPECT_EQ(scans_, 2);
}

}  // namespace
}  // namespace helper
