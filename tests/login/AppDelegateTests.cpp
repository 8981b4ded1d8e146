/*
 * Takes the launcher's delegate through launching, its delayed quit and a quit from outside, with
 * no real waiting and no real exit. A fixture installs its own shared application, whose exit
 * callback only notes the status, and counts the will-terminate notifications. Each test finishes
 * launching first and then steps the manual clock, comparing the recorded URLs, exits and
 * notifications at chosen moments.
 */
#include "login/AppDelegate.h"

#include <gtest/gtest.h>

#include "platform/appkit/NSWorkspace.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/CapturingLogSink.h"

namespace {

using namespace std::chrono_literals;
using platform::NSApplication;

// The launcher as NSApplicationMain sets it up, on the manual clock, with the workspace's opening
// and the process's exit recorded instead of done.
class Launcher {
 public:
  explicit Launcher(bool handlerRegistered) : workspace_(handlerRegistered) {
    application_->setDelegate(delegate_);
    willTerminate_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::NSApplicationWillTerminateNotification, platform::Value(),
        [this](const platform::Notification&) { ++terminations_; });
  }
  ~Launcher() {
    // The callback captures this fixture and the centre is shared, so the observer has to go
    // before the fixture does.
    platform::NotificationCenter::defaultCenter().removeObserver(*willTerminate_);
    NSApplication::replaceSharedForTesting(previous_);
  }

  void finishLaunching() { application_->finishLaunching(); }
  std::size_t advance(platform::Duration duration) { return dispatch_.advanceAndRun(duration); }
  NSApplication& application() { return *application_; }
  std::vector<std::string> openedURLs() const {
    std::vector<std::string> texts;
    for (const auto& url : workspace_.openedURLs()) texts.push_back(url.absoluteString());
    return texts;
  }
  const std::vector<int>& exits() const { return exits_; }
  int terminations() const { return terminations_; }

 private:
  // Members are built in this order and destroyed in reverse. The clock and the recorder are
  // therefore in place before the application and the delegate exist, and exits_ outlives the
  // application whose callback appends to it.
  platform::ScopedManualDispatch dispatch_;
  platform::NSWorkspace::Recorder workspace_;
  std::vector<int> exits_;
  int terminations_ = 0;
  std::shared_ptr<NSApplication> application_ =
      std::make_shared<NSApplication>([this](int status) { exits_.push_back(status); });
  // The swap happens during member initialisation, so the test's application is already the shared
  // one when the delegate is constructed. The one it displaced is kept for the destructor to put
  // back.
  std::shared_ptr<NSApplication> previous_ = NSApplication::replaceSharedForTesting(application_);
  std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
  std::shared_ptr<platform::Object> willTerminate_;
};

TEST(AppDelegate, OpensTheMainApplicationOnceAndQuitsTenSecondsLaterWhetherOrNotItOpened) {
  for (bool handlerRegistered : {true, false}) {
    SCOPED_TRACE(handlerRegistered ? "handler registered" : "no handler");
    platform::ScopedLogCapture log;
    Launcher launcher(handlerRegistered);

    launcher.finishLaunching();
    EXPECT_EQ(launcher.openedURLs(), std::vector<std::string>{"voltmere://"});
    EXPECT_TRUE(launcher.application().secureRestorableStateEnabled());

    // One nanosecond short of ten seconds nothing has exited, and the next nanosecond lands on 10
    // s exactly, which pins the delay from both sides.
    launcher.advance(10s - 1ns);
    EXPECT_TRUE(launcher.exits().empty());
    launcher.advance(1ns);
    EXPECT_EQ(launcher.exits(), std::vector<int>{0});
    EXPECT_EQ(launcher.terminations(), 1);

    launcher.advance(1h);
    EXPECT_EQ(launcher.openedURLs().size(), 1u);
    EXPECT_EQ(launcher.exits().size(), 1u);
    EXPECT_TRUE(log.records().empty());
  }
}

TEST(AppDelegate, AQuitFromElsewhereEndsItAndTheScheduledQuitNeverFollows) {
  Launcher launcher(true);
  launcher.finishLaunching();
  launcher.advance(3s);
  launcher.application().terminate(nullptr);
  EXPECT_EQ(launcher.exits(), std::vector<int>{0});
  EXPECT_EQ(launcher.terminations(), 1);

  // The hour runs well past the ten-second mark, where a quit still scheduled would add a second 0
  // to the exits.
  launcher.advance(1h);
  EXPECT_EQ(launcher.exits(), std::vector<int>{0});
  EXPECT_EQ(launcher.terminations(), 1);
}

}  // namespace
