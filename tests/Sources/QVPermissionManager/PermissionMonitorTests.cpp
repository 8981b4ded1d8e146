/*
 * Drives the permission manager through simulated time and checks when its onboarding window is
 * up, which handlers it calls and when its timer ends. The grants live in the simulated root's
 * privacy facts, so a test changes a grant and then advances the driver until a tick notices it.
 * Ticks come a second apart. A monitoring poll shows its window 0.2 seconds after the tick that
 * finds a permission missing, whereas showPermissionAuth shows it at its first tick. The last
 * tests cover the direct checks and the alert, where no time has to pass.
 */
#include <functional>
#include <map>

#include "Sources/QVPermissionManager/PermissionProbes.h"
#include "Sources/QVPermissionManager/QVPermissionManager.h"
#include "Sources/QVPermissionManager/QVPermissionWindowController.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/UIDriver.h"
#include "platform/corefoundation/RunLoop.h"
#include "tests/Sources/QVPermissionManager/PermissionFixture.h"
#include "tests/support/CaptureWitness.h"

namespace QVPermissionManager::testing {
namespace {

using std::chrono::milliseconds;
using Kind = QVPermissionAuthType;

// The grants as the privacy facts hold them, read at every probe: a test changes them by
// rewriting the facts.
class FactsProbes final : public PermissionProbes {
 public:
  bool accessibility() override { return platform::isPrivacyServiceGranted(platform::kTCCServiceAccessibility); }
  bool fullDiskAccess() override {
    return platform::isPrivacyServiceGranted(platform::kTCCServiceSystemPolicyAllFiles);
  }
  bool screenCapture() override { return platform::isPrivacyServiceGranted(platform::kTCCServiceScreenCapture); }
};

const char* serviceOf(Kind kind) {
  switch (kind) {
    case Kind::accessibility: return platform::kTCCServiceAccessibility;
    case Kind::fullDiskAccess: return platform::kTCCServiceSystemPolicyAllFiles;
    case Kind::screenCapture: return platform::kTCCServiceScreenCapture;
    case Kind::none: break;
  }
  return "";
}

std::vector<QVPermissionModel::Ref> models(const std::vector<Kind>& kinds) {
  std::vector<QVPermissionModel::Ref> made;
  for (Kind kind : kinds) made.push_back(QVPermissionModel::make(kind, ""));
  return made;
}

class PermissionMonitorTest : public PermissionFixture {
 protected:
  // This name hides the fixture's overload that takes a service string, so the call to the base
  // must be qualified.
  void grant(Kind kind, bool granted) { PermissionFixture::grant(serviceOf(kind), granted); }
  // The onboarding window on screen, if any.
  std::shared_ptr<QVPermissionWindowController> shownController() {
    // The cast gives null for a window with another controller or none, so unrelated windows are
    // passed over.
    for (const auto& window : driver_.application().orderedWindows())
      if (auto controller = std::dynamic_pointer_cast<QVPermissionWindowController>(window->windowController()))
        return controller;
    return nullptr;
  }

  // The order of these members matters: scopedProbes_ is built on probes_ and must follow it.
  // Destruction runs in reverse, so manager_ goes first, while the driver and the probes still
  // exist.
  FactsProbes probes_;
  ScopedPermissionProbes scopedProbes_{probes_};
  platform::UIDriver driver_;
  std::shared_ptr<QVPermissionManager> manager_ = QVPermissionManager::make();
};

// One poll over time: what is requested and how, the grants at the start and their changes, what
// the user does, and when the window is seen up (in steps of 100 ms).
struct Timeline {
  const char* what;
  std::vector<Kind> kinds;
  // 0 and -3 both give a one-shot poll, which ends once all is granted or the user closes or
  // skips. 1 looks at every tick and 5 at every fifth, and those polls keep their timer.
  std::optional<int> repeatSeconds;  // none: showPermissionAuth
  std::vector<Kind> grantedAtStart;
  std::map<int, std::pair<Kind, bool>> grantsAt;  // by milliseconds
  std::map<int, std::string> userAt;             // "close" or "skip", by milliseconds
  std::vector<std::pair<int, int>> shown;        // [from, to) in milliseconds
  int allPassed;
  int skipped;
  bool pollRunningAtEnd;
};

// Long enough for the latest change expected: a grant withdrawn at 5500 is noticed by the tick at
// 6000 and the window is back at 6200.
constexpr int timelineEnd = 8000;

// Take "missing then granted": the tick at 1000 finds screen capture missing and the window is up
// at 1200. The grant at 3500 goes unnoticed until the tick at 4000, which closes the window, so
// the span is 1200 to 4000 and allPassed is 1. When all is granted before a monitoring poll has
// shown anything, allPassed stays 0.
TEST_F(PermissionMonitorTest, PollsShowAndCloseTheWindowAsTheGrantsChange) {
  const Timeline timelines[] = {
      {"one-shot, granted at the first tick", {Kind::accessibility}, 0, {Kind::accessibility}, {}, {}, {}, 0, 0, false},
      {"one-shot, only none", {Kind::none}, 0, {}, {}, {}, {}, 0, 0, false},
      {"one-shot, missing then granted",
       {Kind::accessibility, Kind::screenCapture}, 0, {Kind::accessibility},
       {{3500, {Kind::screenCapture, true}}}, {}, {{1200, 4000}}, 1, 0, false},
      {"one-shot with -3 alike",
       {Kind::accessibility, Kind::screenCapture}, -3, {Kind::accessibility},
       {{3500, {Kind::screenCapture, true}}}, {}, {{1200, 4000}}, 1, 0, false},
      {"one-shot, closed by the user", {Kind::fullDiskAccess}, 0, {}, {}, {{2500, "close"}}, {{1200, 2500}}, 0, 0, false},
      {"one-shot, skipped", {Kind::fullDiskAccess}, 0, {}, {}, {{2500, "skip"}}, {{1200, 2500}}, 0, 1, false},
      {"repeating every tick: granted, withdrawn, shown again",
       {Kind::fullDiskAccess}, 1, {},
       {{3500, {Kind::fullDiskAccess, true}}, {5500, {Kind::fullDiskAccess, false}}}, {},
       {{1200, 4000}, {6200, timelineEnd}}, 1, 0, true},
      {"repeating every fifth tick", {Kind::screenCapture}, 5, {}, {}, {}, {{5200, timelineEnd}}, 0, 0, true},
      {"repeating, all granted: the timer keeps running", {Kind::screenCapture}, 1, {Kind::screenCapture}, {}, {}, {}, 0, 0, true},
      {"repeating, closed by the user: not shown again until all granted",
       {Kind::accessibility}, 1, {}, {{5500, {Kind::accessibility, true}}}, {{2500, "close"}}, {{1200, 2500}}, 1, 0, true},
      {"the window poll with everything granted", {Kind::accessibility, Kind::fullDiskAccess}, std::nullopt,
       {Kind::accessibility, Kind::fullDiskAccess}, {}, {}, {{1000, 2000}}, 1, 0, false},
      {"the window poll, rows following the grants", {Kind::accessibility}, std::nullopt, {},
       {{2500, {Kind::accessibility, true}}}, {}, {{1000, 3000}}, 1, 0, false},
  };
  for (const auto& t : timelines) {
    SCOPED_TRACE(t.what);
    auto manager = QVPermissionManager::make();
    int allPassed = 0, skipped = 0;
    manager->allAuthPassedHandler = [&] { ++allPassed; };
    manager->skipHandler = [&] { ++skipped; };
    // The facts outlast a timeline, so the grants of the one before are withdrawn first.
    for (Kind kind : {Kind::accessibility, Kind::fullDiskAccess, Kind::screenCapture}) grant(kind, false);
    for (Kind kind : t.grantedAtStart) grant(kind, true);
    // A baseline taken before the poll starts, so that timers already on the run loop are not
    // counted as the poll's.
    const std::size_t timersBefore = platform::RunLoop::main().timerCount();
    if (t.repeatSeconds)
      manager->monitorPermissionAuth(models(t.kinds), *t.repeatSeconds);
    else
      manager->showPermissionAuth(models(t.kinds));

    std::vector<std::pair<int, int>> shown;
    // Each step first applies the changes due at this time, then looks at the window, then lets
    // 100 ms pass. A window closed by the user at 2500 is therefore already seen gone at 2500, and
    // the span ends there. The keys of both maps must be multiples of 100 below timelineEnd, or
    // they are never found.
    for (int at = 0; at < timelineEnd; at += 100) {
      if (auto change = t.grantsAt.find(at); change != t.grantsAt.end()) grant(change->second.first, change->second.second);
      if (auto action = t.userAt.find(at); action != t.userAt.end()) {
        auto controller = shownController();
        // An assertion rather than an expectation, because the lines below dereference the
        // controller.
        ASSERT_TRUE(controller) << "nothing to " << action->second << " at " << at;
        if (action->second == "close")
          controller->window()->performClose(nullptr);
        else
          controller->permissionVc()->skip();
      }
      const bool up = shownController() != nullptr;
      // A sighting that starts where the last span ends extends it, and one after a gap opens a
      // new span. Sightings at 1200, 1300 and so on to 3900 thus become the single span 1200 to
      // 4000.
      if (up && (shown.empty() || shown.back().second != at)) shown.push_back({at, at + 100});
      else if (up) shown.back().second = at + 100;
      driver_.advance(milliseconds(100));
    }
    // A window seen up at the last step counts as up to the end.
    EXPECT_EQ(shown, t.shown);
    EXPECT_EQ(allPassed, t.allPassed);
    EXPECT_EQ(skipped, t.skipped);
    EXPECT_EQ(manager->isSkipped(), t.skipped > 0);
    EXPECT_EQ(platform::RunLoop::main().timerCount() > timersBefore, t.pollRunningAtEnd);
    // The poll must be gone before the next timeline starts, or it would go on ticking beside the
    // new one. The extra second lets work that is already scheduled run out.
    manager.reset();
    for (const auto& window : driver_.application().orderedWindows()) window->close();
    driver_.advance(milliseconds(1000));
  }
}

// The delayed show belongs to the poll that asked for it. Were it not tied to that poll, the first
// one's show would put up a window on behalf of the second.
TEST_F(PermissionMonitorTest, APollReplacedWithinTheDelayShowsNothingForTheOldOne) {
  manager_->monitorPermissionAuth(models({Kind::accessibility}), 0);
  driver_.advance(milliseconds(1100));  // the first tick found it missing: the show is 0.2 s away
  manager_->monitorPermissionAuth(models({Kind::accessibility}), 0);
  // The clock is now at 1250 ms, past the 1200 at which the first poll's window was due.
  driver_.advance(milliseconds(150));
  EXPECT_FALSE(shownController()) << "the pending show found another poll";
  // The second poll began at 1100, so it ticks at 2100 and shows at 2300; the clock is now at
  // 2350.
  driver_.advance(milliseconds(1100));
  EXPECT_TRUE(shownController()) << "the new poll shows it 0.2 s after its own first tick";
}

TEST_F(PermissionMonitorTest, QuitAppReachesTheManagersQuitHandlerAndLeavesThePollRunning) {
  int quits = 0;
  manager_->quitHandler = [&] { ++quits; };
  const std::size_t timersBefore = platform::RunLoop::main().timerCount();
  manager_->monitorPermissionAuth(models({Kind::screenCapture}), 0);
  // One second to the first tick and 0.2 to the show, so the window is just up.
  driver_.advance(milliseconds(1200));
  auto controller = shownController();
  ASSERT_TRUE(controller);
  // The manager must have wired this handler of the window's view controller to its own
  // quitHandler.
  controller->permissionVc()->quitHandler();
  EXPECT_EQ(quits, 1);
  // Quitting is left to the host's handler: unlike a skip or a close, it does not end a one-shot
  // poll.
  EXPECT_EQ(platform::RunLoop::main().timerCount(), timersBefore + 1);
}

TEST_F(PermissionMonitorTest, AManagerThatGoesTakesItsPollWithIt) {
  const std::function<void(QVPermissionManager&)> polls[] = {
      [](QVPermissionManager& manager) { manager.monitorPermissionAuth(models({Kind::screenCapture}), 0); },
      [](QVPermissionManager& manager) { manager.monitorPermissionAuth(models({Kind::screenCapture}), 5); },
      [](QVPermissionManager& manager) { manager.showPermissionAuth(models({Kind::screenCapture})); },
  };
  for (const auto& poll : polls) {
    const std::size_t timersBefore = platform::RunLoop::main().timerCount();
    auto manager = QVPermissionManager::make();
    poll(*manager);
    // By now the one-shot poll and the window poll have their windows up, while the poll of every
    // fifth tick has not looked yet. Each must hold exactly one timer in its state.
    driver_.advance(milliseconds(1500));
    ASSERT_EQ(platform::RunLoop::main().timerCount(), timersBefore + 1);
    manager.reset();
    EXPECT_EQ(platform::RunLoop::main().timerCount(), timersBefore) << "no timer ticks on for a manager that is gone";
    for (const auto& window : driver_.application().orderedWindows()) window->close();
  }
}

// Reached by the handler without a capture.
testsupport::CaptureWitness hostHandlerWitness;
// The handler slot under test in the current round, through which the running handler empties
// itself.
QVPermissionManager::Handler* oneShotSlot = nullptr;

// The handler clears the very slot it was called from. If the manager ran it in place, that
// assignment would destroy the closure and its token in the middle of the call, so the manager has
// to keep the callable alive until it returns. All three handlers are held to this.
TEST_F(PermissionMonitorTest, AOneShotHandlerKeepsWhatItCapturedWhileItRuns) {
  enum class Answer { skip, quit, allGranted };
  for (Answer answer : {Answer::skip, Answer::quit, Answer::allGranted}) {
    SCOPED_TRACE(answer == Answer::skip ? "skip" : answer == Answer::quit ? "quit" : "all granted");
    grant(Kind::screenCapture, false);
    auto manager = QVPermissionManager::make();
    manager->monitorPermissionAuth(models({Kind::screenCapture}), 0);
    driver_.advance(milliseconds(1200));
    auto controller = shownController();
    ASSERT_TRUE(controller);
    oneShotSlot = answer == Answer::skip   ? &manager->skipHandler
                  : answer == Answer::quit ? &manager->quitHandler
                                           : &manager->allAuthPassedHandler;
    *oneShotSlot = [token = hostHandlerWitness.token()] {
      *oneShotSlot = nullptr;
      // Comes after the slot is emptied, so the witness records whether the token survived that.
      hostHandlerWitness.noteInsideTheCall();
    };
    if (answer == Answer::skip) controller->permissionVc()->skip();
    if (answer == Answer::quit) controller->permissionVc()->quitHandler();
    if (answer == Answer::allGranted) {
      // The grant is noticed by the next tick, at 2 s from the start of the poll; the advance
      // reaches 2.2 s.
      grant(Kind::screenCapture, true);
      driver_.advance(milliseconds(1000));
    }
    // A single false means that the handler ran once and its token was still alive at that point.
    EXPECT_EQ(hostHandlerWitness.goneInsideTheCall(), std::vector<bool>{false});
    EXPECT_TRUE(hostHandlerWitness.gone()) << "gone once the call is over";
    manager.reset();
    for (const auto& window : driver_.application().orderedWindows()) window->close();
  }
}

TEST_F(PermissionMonitorTest, ChecksWithoutAListAndKindsWithoutAProbePass) {
  EXPECT_TRUE(manager_->checkPermissionAuth({}));
  EXPECT_TRUE(manager_->allAuthPassed());
  EXPECT_TRUE(manager_->checkPermissionAuth({Kind::none}));
  // A kind without a probe counts as granted, so the answer here hangs on full disk access alone.
  EXPECT_FALSE(manager_->checkPermissionAuth({Kind::none, Kind::fullDiskAccess}));
  grant(Kind::fullDiskAccess, true);
  EXPECT_TRUE(manager_->checkPermissionAuth({Kind::none, Kind::fullDiskAccess}));
  manager_->monitorPermissionAuth({nullptr}, 1);
  EXPECT_TRUE(manager_->allAuthPassed()) << "no model asks for nothing";
  // Replaces the polled list. The clock does not move in this test, so allAuthPassed answers
  // without waiting for a tick.
  manager_->monitorPermissionAuth(models({Kind::screenCapture}), 1);
  EXPECT_FALSE(manager_->allAuthPassed()) << "over the polled list";
}

TEST_F(PermissionMonitorTest, TheAlertExplainsAMissingPermissionAndOnlyAuthorizeOpensItsPane) {
  struct Case {
    Kind kind;
    platform::NSModalResponse answer;
    const char* tips;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {Kind::accessibility, platform::NSAlertSecondButtonReturn, "Accessibility access", {}},
      {Kind::fullDiskAccess, platform::NSAlertFirstButtonReturn, "Full Disk Access", {fullDiskAccessPane}},
      {Kind::screenCapture, platform::NSAlertFirstButtonReturn, "Screen Recording access", {screenCapturePane}},
  };
  for (const auto& c : cases) {
    // A recorder for each case, so that the URLs opened by an earlier one do not count.
    platform::NSWorkspace::Recorder opened;
    platform::NSAlert::ScriptedAnswers answers({c.answer});
    // False even when the answer is Authorize, since opening the pane grants nothing by itself.
    EXPECT_FALSE(manager_->checkPermission(c.kind));
    auto shown = answers.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].messageText, "Permission needed");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // Its first word is the application's name from the simulated bundle.
    EXPECT_EQ(shown[0].informativeText.rfind(std::string("Permissions needs ") + c.tips, 0), 0u)
        << shown[0].informativeText;
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Authorize", "Cancel"}));
    std::vector<std::string> urls;
    for (const auto& url : opened.openedURLs()) urls.push_back(url.absoluteString());
    EXPECT_EQ(urls, c.opened);
  }
}

TEST_F(PermissionMonitorTest, AGrantedOrProbelessKindAnswersTrueWithoutAnAlert) {
  // No answers are scripted, because no alert may come up.
  platform::NSAlert::ScriptedAnswers answers({});
  grant(Kind::screenCapture, true);
  EXPECT_TRUE(manager_->checkPermission(Kind::screenCapture));
  EXPECT_TRUE(manager_->checkPermission(Kind::none));
  EXPECT_TRUE(answers.shown().empty());
}

}  // namespace
}  // namespace QVPermissionManager::testing
