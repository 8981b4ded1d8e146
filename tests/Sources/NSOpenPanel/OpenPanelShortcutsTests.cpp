/*
 * Checks the shortcuts for showing an open panel, with scripted or driven answers in place of a
 * user. One form returns the response and the locations directly; the other returns the panel at
 * once and passes the result to a handler later, as a sheet if it is given a window and
 * free-standing if not. The script also records each panel shown, which lets the tests compare its
 * settings with the options.
 */
#include "Sources/NSOpenPanel/OpenPanelShortcuts.h"

#include <gtest/gtest.h>

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/UIDriver.h"

namespace NSOpenPanel {
namespace {

using platform::NSModalAnswer;
using platform::URL;

// Given to the script as its callback, so that a panel without a prepared answer fails the test
// with its description.
void failUnscripted(const std::string& description) { ADD_FAILURE() << description; }

// The flag false marks each path as a file, not a directory. The flag is part of how the URL is
// built, so the expected locations use the same one throughout.
std::vector<URL> urlsOf(const std::vector<std::string>& paths) {
  std::vector<URL> urls;
  for (const auto& path : paths) urls.push_back(URL::fileURLWithPath(path, false));
  return urls;
}

TEST(OpenPanelShortcuts, TheReturningFormGivesLocationsOnlyForOK) {
  struct Case {
    NSModalAnswer answer;
    URLs expected;
  };
  // OK without paths gives an empty list, while Cancel gives no list at all, even though its
  // answer carries a path.
  for (const auto& [answer, expected] : std::vector<Case>{
           {{platform::NSModalResponseOK, std::nullopt, {"/Users/tester/a.txt", "/Users/tester/b.txt"}},
            urlsOf({"/Users/tester/a.txt", "/Users/tester/b.txt"})},
           {{platform::NSModalResponseOK, std::nullopt, {}}, std::vector<URL>{}},
           {{platform::NSModalResponseCancel, std::nullopt, {"/Users/tester/a.txt"}}, std::nullopt},
       }) {
    // A new script for each row, holding exactly the one answer that row uses up.
    platform::NSAlert::ScriptedAnswers script({answer}, failUnscripted);
    auto [response, urls] = open(OpenOptions{});
    EXPECT_EQ(response, answer.response);
    EXPECT_EQ(urls, expected);
  }
}

TEST(OpenPanelShortcuts, HeadlessWithoutScriptAModalPanelCancels) {
  // With neither an answer nor a callback, the modal form must return Cancel and not wait for a
  // user.
  platform::NSAlert::ScriptedAnswers script({});
  EXPECT_EQ(open(OpenOptions{}), (std::pair<platform::NSModalResponse, URLs>{platform::NSModalResponseCancel, std::nullopt}));
}

TEST(OpenPanelShortcuts, AFreeStandingPanelReturnsBeforeItIsAnswered) {
  platform::UIDriver driver;
  platform::NSAlert::ScriptedAnswers script({});
  std::vector<std::pair<platform::NSModalResponse, URLs>> handled;
  auto record = [&](platform::NSModalResponse response, const URLs& urls) { handled.emplace_back(response, urls); };
  auto panel = open(nullptr, OpenOptions{}, record);
  ASSERT_TRUE(panel);
  driver.runUntilIdle();
  // Running the queue to idle does not answer the panel, so the handler has not run yet. It runs
  // only once answerModal supplies a response.
  EXPECT_TRUE(handled.empty());
  ASSERT_TRUE(driver.answerModal(NSModalAnswer{platform::NSModalResponseOK, std::nullopt, {"/Users/tester/x"}}));
  // Unlike the returning form, the handler gets no list at all for OK without paths, as handled[1]
  // checks below.
  open(nullptr, OpenOptions{}, record);
  ASSERT_TRUE(driver.answerModal(NSModalAnswer{platform::NSModalResponseOK, std::nullopt, {}}));
  open(nullptr, OpenOptions{}, record);
  ASSERT_TRUE(driver.answerModal(NSModalAnswer{platform::NSModalResponseCancel, std::nullopt, {"/Users/tester/x"}}));
  ASSERT_EQ(handled.size(), 3u);
  EXPECT_EQ(handled[0], (std::pair<platform::NSModalResponse, URLs>{platform::NSModalResponseOK, urlsOf({"/Users/tester/x"})}));
  EXPECT_EQ(handled[1], (std::pair<platform::NSModalResponse, URLs>{platform::NSModalResponseOK, std::nullopt}));
  EXPECT_EQ(handled[2], (std::pair<platform::NSModalResponse, URLs>{platform::NSModalResponseCancel, std::nullopt}));
  auto shown = script.shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].style, platform::NSModalPresentationStyle::FreeStanding);
  EXPECT_EQ(shown[0].kind, platform::NSModalPresentationKind::OpenPanel);
}

TEST(OpenPanelShortcuts, BuildsThePanelFromTheOptions) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(platform::CGRectMake(0, 0, 300, 200), platform::NSWindowStyleMaskTitled);
  // One answer for the one panel; a second panel would reach the callback and fail the test.
  platform::NSAlert::ScriptedAnswers script({NSModalAnswer{platform::NSModalResponseOK, std::nullopt, {"/Users/tester/Music"}}},
                                            failUnscripted);
  auto accessory = std::make_shared<platform::NSView>();
  OpenOptions options;
  options.title = "Choose";
  options.prompt = "Authorise";
  options.directoryURL = URL::fileURLWithPath("/Users/tester", true);
  options.canChooseFiles = false;
  options.canChooseDirectories = true;
  options.allowsMultipleSelection = true;
  options.canCreateDirectories = true;
  options.allowedFileTypes = std::vector<std::string>{"scpt"};
  options.accessoryView = accessory;
  options.identifier = "folder";
  URLs chosen;
  // Passing a window makes the panel a sheet on it. The handler only fills chosen once the driver
  // runs, so the panel is still unanswered on the next line.
  auto panel = open(window, options, [&](platform::NSModalResponse, const URLs& urls) { chosen = urls; });
  // No message is set in the options, so the panel's text must not be overwritten.
  EXPECT_EQ(panel->message, "");  // left as the panel's own
  driver.runUntilIdle();
  EXPECT_EQ(chosen, urlsOf({"/Users/tester/Music"}));
  auto shown = script.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].style, platform::NSModalPresentationStyle::Sheet);
  EXPECT_EQ(shown[0].sheetWindow, window.get());
  EXPECT_EQ(shown[0].accessoryView, accessory);
  // Starts from the default settings and sets only what the options change. The directory is
  // compared as a plain path, although the options take a URL.
  platform::NSPanelSettings expected;
  expected.title = "Choose";
  expected.prompt = "Authorise";
  expected.directoryPath = "/Users/tester";
  expected.canChooseDirectories = true;
  expected.allowsMultipleSelection = true;
  expected.canCreateDirectories = true;
  expected.allowedFileTypes = std::vector<std::string>{"scpt"};
  expected.identifier = "folder";
  EXPECT_EQ(shown[0].panel, expected);
}

}  // namespace
}  // namespace NSOpenPanel
