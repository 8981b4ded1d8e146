/*
 * Drives open panels without a user and checks which paths survive the delegate, when the
 * completion handler runs, and what is recorded about the presentation. An answer reaches a panel
 * in one of two ways: queued beforehand in a ScriptedAnswers object, or handed over by
 * UIDriver::answerModal once the panel is waiting. Script and driver are declared before the panel
 * in each test, so they are still alive when the panel is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/appkit/UIDriver.h"

namespace platform {
namespace {

// Reports a non-fatal failure, so the test body runs on and its later checks still report.
void failUnscripted(const std::string& description) { ADD_FAILURE() << description; }

// Enables one folder only, and remembers what it was asked.
class OneFolder : public NSOpenSavePanelDelegate {
 public:
  explicit OneFolder(std::string path) : path_(std::move(path)) {}
  // Records the path before comparing, so refused items show up in asked too. The match is exact:
  // with path_ "/Users/a", the folder "/Users/a/c" inside it is refused.
  bool shouldEnable(NSSavePanel& /*sender*/, const URL& url) override {
    asked.push_back(url.path());
    return url.path() == path_;
  }
  std::vector<std::string> asked;

 private:
  std::string path_;
};

std::vector<std::string> chosenPaths(const NSOpenPanel& panel) {
  std::vector<std::string> paths;
  for (const auto& url : panel.URLs()) paths.push_back(url.path());
  return paths;
}

TEST(NSOpenPanelDelegate, AModalAnswerKeepsOnlyTheItemsTheDelegateEnables) {
  // The three paths are the enabled folder, a sibling and a child of the enabled one; only the
  // first may be left in URLs().
  NSModalAnswer answer{NSModalResponseOK, std::nullopt, {"/Users/a", "/Users/b", "/Users/a/c"}};
  NSAlert::ScriptedAnswers script({answer}, failUnscripted);
  auto panel = NSOpenPanel::openPanel();
  auto delegate = std::make_shared<OneFolder>("/Users/a");
  panel->setDelegate(delegate);
  EXPECT_EQ(panel->runModal(), NSModalResponseOK);
  EXPECT_EQ(chosenPaths(*panel), std::vector<std::string>{"/Users/a"});
  // Comparing whole vectors pins both count and order: the delegate is asked once for each
  // answered path, in the order of the answer.
  EXPECT_EQ(delegate->asked, answer.paths);
}

TEST(NSOpenPanelDelegate, ADisabledItemIsNotChosenInAFreeStandingPanel) {
  UIDriver driver;
  NSAlert::ScriptedAnswers script({});
  auto panel = NSOpenPanel::openPanel();
  auto delegate = std::make_shared<OneFolder>("/Users/a");
  panel->setDelegate(delegate);
  std::optional<NSModalResponse> response;
  panel->beginWithCompletionHandler([&](NSModalResponse answered) { response = answered; });
  ASSERT_TRUE(driver.answerModal(NSModalAnswer{NSModalResponseOK, std::nullopt, {"/Users/b"}}));
  // The response stays OK even though the only chosen path was refused, so a caller can see OK and
  // still find no URL.
  EXPECT_EQ(response, NSModalResponseOK);
  EXPECT_FALSE(panel->URL());
  EXPECT_TRUE(panel->isEnabled(URL::fileURLWithPath("/Users/a", true)));
  EXPECT_FALSE(panel->isEnabled(URL::fileURLWithPath("/Users/b", true)));
}

TEST(NSOpenPanelDelegate, WithoutADelegateEveryItemIsEnabledAndTheDelegateIsHeldWeakly) {
  NSModalAnswer answer{NSModalResponseOK, std::nullopt, {"/Users/a", "/Users/b"}};
  // The answer is queued twice because the test runs the panel twice, and each run uses one up.
  NSAlert::ScriptedAnswers script({answer, answer}, failUnscripted);
  auto panel = NSOpenPanel::openPanel();
  EXPECT_EQ(panel->runModal(), NSModalResponseOK);
  EXPECT_EQ(chosenPaths(*panel), answer.paths);
  // The temporary shared_ptr is the only owner and dies at the end of this statement, so the
  // second run must behave like the first, with no delegate at all.
  panel->setDelegate(std::make_shared<OneFolder>("/Users/a"));  // nothing else holds it
  EXPECT_FALSE(panel->delegate());
  EXPECT_EQ(panel->runModal(), NSModalResponseOK);
  EXPECT_EQ(chosenPaths(*panel), answer.paths);
}

TEST(NSOpenPanel, ClosingAPanelTakesItDownWithoutItsCompletion) {
  UIDriver driver;
  NSAlert::ScriptedAnswers script({});
  auto panel = NSOpenPanel::openPanel();
  int completions = 0;
  panel->beginWithCompletionHandler([&](NSModalResponse) { ++completions; });
  EXPECT_TRUE(panel->isVisible());
  panel->close();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(NSModalScript::pendingCount(), 0u);
  EXPECT_FALSE(driver.answerModal(NSModalAnswer{NSModalResponseOK, std::nullopt, {"/Users/a"}}));
  // Gives any completion still queued its chance to run, so that a count of 0 means dropped rather
  // than merely late.
  driver.runUntilIdle();
  EXPECT_EQ(completions, 0);
}

TEST(NSOpenPanel, ClosingBeforeAScriptedAnswerArrivesDropsIt) {
  UIDriver driver;
  NSAlert::ScriptedAnswers script({NSModalAnswer{NSModalResponseOK, std::nullopt, {"/Users/a"}}}, nullptr);
  auto panel = NSOpenPanel::openPanel();
  int completions = 0;
  panel->beginWithCompletionHandler([&](NSModalResponse) { ++completions; });
  // Comes before the driver has run anything, while the scripted answer is still on its way.
  panel->close();
  driver.runUntilIdle();
  EXPECT_EQ(completions, 0);
  // Begun again, it is answered as usual.
  panel->beginWithCompletionHandler([&](NSModalResponse) { ++completions; });
  ASSERT_TRUE(driver.answerModal(NSModalAnswer{NSModalResponseOK, std::nullopt, {"/Users/b"}}));
  // One in total: the closed first run added nothing, and the second run added exactly one.
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(panel->isVisible());
}

TEST(NSOpenPanel, ThePresentationShowsTheAccessoryDisclosedAndChosenURLsCarryTheScope) {
  UIDriver driver;
  NSAlert::ScriptedAnswers script({NSModalAnswer{NSModalResponseOK, std::nullopt, {"/Users/a"}}}, failUnscripted);
  auto panel = NSOpenPanel::openPanel();
  panel->accessoryView = std::make_shared<NSView>();
  panel->accessoryViewDisclosed = true;
  // A null handler is accepted; the answer still has to fill in URL() and URLs().
  panel->beginWithCompletionHandler(nullptr);
  driver.runUntilIdle();
  auto shown = script.shown();
  // Fatal on purpose, since the checks below index shown[0].
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].panel->accessoryViewDisclosed);
  EXPECT_EQ(shown[0].accessoryView, panel->accessoryView);
  EXPECT_EQ(shown[0].filePanel, panel);
  ASSERT_TRUE(panel->URL());
  EXPECT_TRUE(panel->URL()->isSecurityScoped());
  EXPECT_TRUE(panel->URLs().front().isSecurityScoped());
}

}  // namespace
}  // namespace platform
