// The alert-sound control on a fresh simulated Mac: the shell's "defaults" is a script of the test's
// own under the root, found first on the child's PATH.

#include "Sources/QVSystemBeep/QVSystemBeep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/appkit/NSBeep.h"
#include "platform/audiotoolbox/AudioServices.h"
#include "platform/corefoundation/DistributedNotificationCenter.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "tests/support/CaptureWitness.h"
#include "tests/support/FakeCommand.h"
#include "tests/support/Preferences.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TemporaryRoot.h"

namespace QVSystemBeep {
namespace {

using platform::durationFromSeconds;

// A volume change travels through the loopback transport to the control, which waits half a second
// and then runs the shell's "defaults" to read the new level. Time stands still until a test moves
// the manual clock, so each stage can be checked on its own.
class QVSystemBeepTest : public ::testing::Test {
 protected:
  // The members exist before this body runs, so the preference lands in the test's own root. It
  // has to be set before a control is made, because that is when the level is first read.
  QVSystemBeepTest() { testsupport::setGlobalPreference(platform::alertVolumePreferenceKey, 0.7); }

  // The shell's "defaults": records each run, then does `body`.
  void fakeDefaults(const std::string& body) {
    // Each run appends its arguments as one line, so the number of lines is the number of runs. A
    // later call changes what the next re-read finds.
    testsupport::writeFakeCommand(root_.host("/usr/bin/defaults"),
                                  "echo \"$*\" >> '" + runsFile() + "'\n" + body);
  }
  std::string runsFile() const { return root_.host("/defaults-runs"); }
  size_t runs() const { return testsupport::readLines(runsFile()).size(); }

  static void announceVolumeChange() {
    platform::DistributedNotificationCenter::defaultCenter().postNotificationName(
        platform::alertVolumeChangedNotification, std::nullopt, std::nullopt, true);
  }
  // Runs what is due within `seconds`, giving what the control printed meanwhile.
  std::string printedWithin(double seconds) {
    ::testing::internal::CaptureStdout();
    // Work due exactly at the end of the span runs too: the burst test relies on this for its last
    // hundredth of a second.
    dispatch_.advanceAndRun(durationFromSeconds(seconds));
    return ::testing::internal::GetCapturedStdout();
  }

  testsupport::TemporaryRoot root_;
  std::shared_ptr<platform::LoopbackNotificationTransport> loopback_ =
      std::make_shared<platform::LoopbackNotificationTransport>();
  // Built from loopback_, so it must stay declared after it.
  platform::ScopedNotificationTransport transport_{loopback_};
  platform::ScopedManualDispatch dispatch_;
  platform::AlertVolume::ScopedAudioServices services_;
};

TEST_F(QVSystemBeepTest, ReadsTheVolumeAtCreation) {
  auto beep = QVSystemBeep::make();
  EXPECT_EQ(beep->beepVolumeValue(), 0.7f);
  EXPECT_EQ(beep->getSystemBeepVolume(), 0.7f);
}

// The changes come at 0 and 0.3 seconds, and each restarts the half-second wait. A wait counted
// from the first would end at 0.5, but nothing has run by 0.79 and the one read comes at 0.8.
TEST_F(QVSystemBeepTest, ABurstOfChangesGivesOneReread) {
  fakeDefaults("echo 0.5");
  auto beep = QVSystemBeep::make();
  announceVolumeChange();
  dispatch_.advanceAndRun(durationFromSeconds(0.3));
  announceVolumeChange();
  EXPECT_EQ(printedWithin(0.49), "");
  EXPECT_EQ(runs(), 0u);
  EXPECT_EQ(printedWithin(0.01), "✅ refreshSystemBeepVolume 执行成功: 0.5\n");
  EXPECT_EQ(testsupport::readLines(runsFile()), std::vector<std::string>{"read -g com.apple.sound.beep.volume"});
  EXPECT_EQ(beep->beepVolumeValue(), 0.5f);
  EXPECT_EQ(printedWithin(5), "");
}

TEST_F(QVSystemBeepTest, TakesOnlyAFiniteNumberFromASuccessfulRead) {
  struct Case {
    std::string body;
    std::string printed;
    float volume;
  };
  // The printed mark follows the exit status, while the volume also needs the whole output to be
  // one finite number. So "0.5 0.6" prints a success but leaves 0.7. In the last row the 0.5 on
  // standard output is ignored because the command failed, and the error text is printed trimmed.
  const Case cases[] = {
      {"printf '0.25\\n'", "✅ refreshSystemBeepVolume 执行成功: 0.25\n", 0.25f},
      {"echo abc", "✅ refreshSystemBeepVolume 执行成功: abc\n", 0.7f},
      {"echo '0.5 0.6'", "✅ refreshSystemBeepVolume 执行成功: 0.5 0.6\n", 0.7f},
      {"echo nan", "✅ refreshSystemBeepVolume 执行成功: nan\n", 0.7f},
      {"echo inf", "✅ refreshSystemBeepVolume 执行成功: inf\n", 0.7f},
      {"printf '\\377\\n'", "✅ refreshSystemBeepVolume 执行成功: \n", 0.7f},
      {"echo 0.5; echo '  no such key  ' >&2; exit 1", "❌ refreshSystemBeepVolume 执行失败: no such key\n", 0.7f},
  };
  for (const auto& test : cases) {
    fakeDefaults(test.body);
    // A new control for each row starts again from the stored 0.7, so no row sees the level of the
    // row before.
    auto beep = QVSystemBeep::make();
    announceVolumeChange();
    EXPECT_EQ(printedWithin(0.5), test.printed) << test.body;
    EXPECT_EQ(beep->beepVolumeValue(), test.volume) << test.body;
  }
}

TEST_F(QVSystemBeepTest, AHangingShellIsKilledAfterFiveSeconds) {
  const std::string started = root_.host("/started");
  // The marker file tells the other thread that the command is running. With exec, sleep takes
  // over the script's own process and leaves no shell waiting above it.
  fakeDefaults(": > '" + started + "'\nexec sleep 60");
  auto beep = QVSystemBeep::make();
  announceVolumeChange();
  // The re-read holds the main queue; the clock moves on beside it once the shell is running.
  std::atomic<bool> reread{false};
  bool rereadBeforeTheLimit = false;
  // The main thread is blocked inside the re-read, so a second thread has to move the clock. It
  // stops at 4.9 seconds, gives an early return 50 real milliseconds to show itself, and then
  // completes the five.
  std::thread clockHand([&] {
    while (!std::filesystem::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    dispatch_.clock().advance(durationFromSeconds(4.9));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    rereadBeforeTheLimit = reread;
    dispatch_.clock().advance(durationFromSeconds(0.1));
  });
  const auto printed = printedWithin(0.5);
  reread = true;
  // rereadBeforeTheLimit is a plain bool written by the other thread, so it may be read only after
  // this join.
  clockHand.join();
  EXPECT_FALSE(rereadBeforeTheLimit);
  EXPECT_EQ(printed, "❌ refreshSystemBeepVolume 执行失败: \n");
  EXPECT_EQ(beep->beepVolumeValue(), 0.7f);
}

TEST_F(QVSystemBeepTest, MuteAndRestoreKeepTheUsersLevel) {
  fakeDefaults("echo 0.001");
  auto beep = QVSystemBeep::make();
  beep->closeSystemBeep();
  // The system announces the mute; the re-read it causes reports the mute, not a new level.
  EXPECT_EQ(printedWithin(0.5), "✅ refreshSystemBeepVolume 执行成功: 0.001\n");
  // The reading of 0.001 is the control's own mute, so the user's 0.7 must stay: it is the level
  // written back on opening.
  EXPECT_EQ(beep->beepVolumeValue(), 0.7f);
  beep->openSystemBeep();
  EXPECT_EQ(services_.writes(), (std::vector<float>{0.001f, 0.7f}));
  // Opening announces a change as well. With the mute over, the re-read it causes is taken as a
  // new level.
  fakeDefaults("echo 0.3");
  printedWithin(0.5);
  EXPECT_EQ(beep->beepVolumeValue(), 0.3f);
}

// beepVolumeValue() gives the last level taken over, getSystemBeepVolume() the one in force now.
// They differ after the set, 0.7 against 0.4, until the re-read half a second later brings them
// together.
TEST_F(QVSystemBeepTest, SettingTheVolumeEndsTheMuteButNotTheLastKnownLevel) {
  auto beep = QVSystemBeep::make();
  beep->closeSystemBeep();
  beep->setSystemBeepVolume(0.4f);
  EXPECT_EQ(beep->beepVolumeValue(), 0.7f);
  EXPECT_EQ(beep->getSystemBeepVolume(), 0.4f);
  fakeDefaults("echo 0.4");
  printedWithin(0.5);
  EXPECT_EQ(beep->beepVolumeValue(), 0.4f);
}

// Through the audio stand-in, the distributed centre, bash and the simulated Mac's own defaults.
TEST_F(QVSystemBeepTest, FollowsTheVolumeThatTheSystemStored) {
  std::filesystem::create_directories(root_.host("/usr/bin"));
  std::filesystem::copy_file(testsupport::RunningProgram::built("tools/defaults/defaults"),
                             root_.host("/usr/bin/defaults"));
  auto beep = QVSystemBeep::make();
  beep->setSystemBeepVolume(0.25f);
  EXPECT_EQ(printedWithin(0.5), "✅ refreshSystemBeepVolume 执行成功: 0.25\n");
  EXPECT_EQ(beep->beepVolumeValue(), 0.25f);
  beep->closeSystemBeep();
  // This is the float 0.001 widened to a double, so the text read back is not "0.001". The control
  // must still know it as its own mute, or the level restored below would not be 0.25.
  EXPECT_EQ(printedWithin(0.5), "✅ refreshSystemBeepVolume 执行成功: 0.0010000000474974513\n");
  beep->openSystemBeep();
  printedWithin(0.5);
  EXPECT_EQ(beep->beepVolumeValue(), 0.25f);
  EXPECT_EQ(services_.writes(), (std::vector<float>{0.25f, 0.001f, 0.25f}));
}

TEST_F(QVSystemBeepTest, AnUnreadableVolumeIsNeverWrittenBack) {
  // The failure has to be in place before the control is made, since it reads the volume at
  // creation.
  services_.setReadStatus(-50);
  ::testing::internal::CaptureStdout();
  auto beep = QVSystemBeep::make();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error getting alert volume: -50\n");
  EXPECT_TRUE(std::isnan(beep->beepVolumeValue()));
  beep->closeSystemBeep();
  beep->openSystemBeep();
  // Only the mute is written. Without a known level, opening has nothing to restore and must not
  // send NaN to the system.
  EXPECT_EQ(services_.writes(), std::vector<float>{0.001f});
}

TEST_F(QVSystemBeepTest, EverySystemBeepCallsTheHandlerOnce) {
  auto beep = QVSystemBeep::make();
  platform::NSBeep();
  // Draining the queue here keeps the first beep from reaching the handler set below, which would
  // make the count 3.
  dispatch_.runUntilIdle();  // no handler: nothing happens
  int heard = 0;
  beep->setReceivedBeepHandler([&] { ++heard; });
  platform::NSBeep();
  platform::NSBeep();
  dispatch_.runUntilIdle();
  EXPECT_EQ(heard, 2);
}

// Reached by the handler without a capture.
testsupport::CaptureWitness beepHandlerWitness;
QVSystemBeep* oneShotListener = nullptr;

TEST_F(QVSystemBeepTest, AOneShotHandlerKeepsWhatItCapturedWhileItRuns) {
  auto beep = QVSystemBeep::make();
  oneShotListener = beep.get();
  // The token is the only capture, and the control is reached through the global pointer, so the
  // token's life shows exactly how long the stored function lives.
  beep->setReceivedBeepHandler([token = beepHandlerWitness.token()] {
    oneShotListener->setReceivedBeepHandler(nullptr);
    beepHandlerWitness.noteInsideTheCall();
  });
  platform::NSBeep();
  platform::NSBeep();
  dispatch_.runUntilIdle();
  // Two beeps but one entry: the first call removed the handler, so the second beep finds none.
  EXPECT_EQ(beepHandlerWitness.goneInsideTheCall(), std::vector<bool>{false});
  EXPECT_TRUE(beepHandlerWitness.gone()) << "gone once the call is over";
}

TEST_F(QVSystemBeepTest, AGoneInstanceHearsNothing) {
  int heard = 0;
  {
    auto beep = QVSystemBeep::make();
    beep->setReceivedBeepHandler([&] { ++heard; });
    // This leaves a re-read waiting when the control goes out of scope. Moving the clock by a
    // second, past the half-second wait, must then print nothing.
    announceVolumeChange();
  }
  platform::NSBeep();
  EXPECT_EQ(printedWithin(1), "");
  EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace QVSystemBeep
