/*
 * Runs alerts and application launches with nobody at the screen. A script or recorder created at
 * the start of a test answers in place of the user or the system and keeps what was asked. Without
 * a recorder the launcher examines the bundle itself.
 */
#include "platform/appkit/NSAlert.h"

#include <gtest/gtest.h>

#include "platform/appkit/ApplicationLauncher.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

TEST(NSAlertTest, AnswersAsScriptedAndRecordsWhatItShowed) {
  NSAlert::ScriptedAnswers script({NSAlertSecondButtonReturn});
  NSAlert alert;
  alert.messageText = "Title";
  alert.informativeText = "Details";
  alert.addButton("OK");
  alert.addButton("Cancel");
  EXPECT_EQ(alert.runModal(), NSAlertSecondButtonReturn);
  // The script held one answer and the first run used it up. Both runs are still recorded as
  // shown.
  EXPECT_EQ(alert.runModal(), NSModalResponseAbort) << "nobody is there to answer";
  ASSERT_EQ(script.shown().size(), 2u);
  // No style was set, so Warning is what a new alert starts with.
  EXPECT_EQ(script.shown()[0], (NSAlert::Shown{NSAlertStyle::Warning, "Title", "Details", {"OK", "Cancel"}}));
}

TEST(ApplicationLauncherTest, RecordsLaunchesAndTerminationsInTests) {
  ApplicationLauncher::Recorder recorder;
  // The result stands for an error: false means that the launch went through, here into the
  // recorder.
  EXPECT_FALSE(ApplicationLauncher::openNewInstance("/Applications/Sample.app"));
  ApplicationLauncher::terminateApplication();
  EXPECT_EQ(recorder.launchedBundles(), std::vector<std::string>{"/Applications/Sample.app"});
  EXPECT_EQ(recorder.terminations(), 1);
}

TEST(ApplicationLauncherTest, ABundleWithoutAnExecutableCannotBeOpened) {
  testsupport::TemporaryRoot root;
  root.writeFile("/Applications/Empty.app/Contents/Info.plist",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
  // The property list is there but names no executable, and the second bundle does not exist at
  // all. Both come back as errors.
  EXPECT_TRUE(ApplicationLauncher::openNewInstance("/Applications/Empty.app"));
  EXPECT_TRUE(ApplicationLauncher::openNewInstance("/Applications/Missing.app"));
}

}  // namespace
}  // namespace platform
