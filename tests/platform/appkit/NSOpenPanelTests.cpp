#include <gtest/gtest.h>

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/appkit/UIDriver.h"

namespace platform {
namespace {

void failUnscripted(const std::string& description) { ADD_FAILURE() << description; }

// Enables one folder only, and remembers what it was asked.
class OneFolder : public NSOpenSavePanelDelegate {
 public:
  explicit OneFolder(std::string path) : path_(std::move(path)) {}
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
  NSModalAnswer answer{NSModalResponseOK, std::nullopt, {"/Users/a", "/Users/b", "/Users/a/c"}};
  NSAlert::ScriptedAnswers script({answer}, failUnscripted);
  auto panel = NSOpenPanel::openPanel();
  auto delegate = std::make_shared<OneFolder>("/Users/a");
  panel->setDelegate(delegate);
  EXPECT_EQ(panel->runModal(), NSModalResponseOK);
  EXPECT_EQ(chosenPaths(*panel), std::vector<std::string>{"/Users/a"});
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
  EXPECT_EQ(response, NSModalResponseOK);
  EXPECT_FALSE(panel->URL());
  EXPECT_TRUE(panel->isEnabled(URL::fileURLWithPath("/Users/a", true)));
  EXPECT_FALSE(panel->isEnabled(URL::fileURLWithPath("/Users/b", true)));
}

TEST(NSOpenPanelDelegate, WithoutADelegateEveryItemIsEnabledAndTheDelegateIsHeldWeakly) {
  NSModalAnswer answer{NSModalResponseOK, std::nullopt, {"/Users/a", "/Users/b"}};
  NSAlert::ScriptedAnswers script({answer, answer}, failUnscripted);
  auto panel = NSOpenPanel::openPanel();
  EXPECT_EQ(panel->runModal(), NSModalResponseOK);
  EXPECT_EQ(chosenPaths(*panel), answer.paths);
  panel->setDelegate(std::make_shared<OneFolder>("/Users/a"));  // nothing else holds it
  EXPECT_FALSE(panel->delegate());
  EXPECT_EQ(panel->runModal(), NSModalResponseOK);
  EXPECT_EQ(chosenPaths(*panel), answer.paths);
}

}  // namespace
}  // namespace platform
