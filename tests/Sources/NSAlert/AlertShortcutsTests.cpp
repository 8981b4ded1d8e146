/*
 * Checks how alert answers come back as button indexes, both as a return value and through a
 * handler. ScriptedAnswers stands in for the user: alerts take its answers in turn and are
 * recorded for shown(), so the answers must be in the order of the show() calls. Without a window
 * the alert is modal and has its result before show() returns; with one it is a sheet, answered
 * later while a UIDriver runs.
 */
#include "Sources/NSAlert/AlertShortcuts.h"

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"

namespace NSAlert {
namespace {

using platform::NSModalAnswer;
using platform::NSModalPresentationStyle;

void failUnscripted(const std::string& description) { ADD_FAILURE() << description; }

NSModalAnswer answer(platform::NSModalResponse response, std::optional<long> checkbox = std::nullopt) {
  return {response, checkbox, {}};
}

// The index is the response minus 1000 for the first three buttons: 1002 gives 2. The fourth
// button's 1003 gives -1, like an abort, and where the result is -1 the handler is not called at
// all.
TEST(AlertShortcuts, ResponsesMapToButtonIndexes) {
  struct Case {
    platform::NSModalResponse response;
    long returned;
  };
  for (const auto& [response, returned] : std::vector<Case>{{1000, 0}, {1001, 1}, {1002, 2}, {1003, -1}, {999, -1},
                                                            {platform::NSModalResponseAbort, -1}, {0, -1}}) {
    // Two answers, as each case shows two alerts: one with a handler, one with a return value.
    platform::NSAlert::ScriptedAnswers script({answer(response), answer(response)}, failUnscripted);
    std::vector<long> handled;
    show(nullptr, "Title", "Message", nullptr, {"A", "B", "C", "D"}, [&](long index) { handled.push_back(index); });
    EXPECT_EQ(handled, returned >= 0 ? std::vector<long>{returned} : std::vector<long>{}) << response;
    EXPECT_EQ(show("Title", "Message", nullptr, {"A", "B", "C", "D"}), returned) << response;
  }
}

TEST(AlertShortcuts, BuildsAWarningFromItsArguments) {
  platform::NSAlert::ScriptedAnswers script({answer(1000), answer(1000), answer(1000)}, failUnscripted);
  auto accessory = std::make_shared<platform::NSView>();
  EXPECT_EQ(show("Delete?", "It cannot be undone.", accessory, {"Delete", "Cancel"}), 0);
  // The record keeps an empty button list, though the alert can still be answered with 1000 and
  // gives 0. A missing message is recorded as empty text.
  EXPECT_EQ(show("No message", std::nullopt, nullptr, {}), 0);  // the alert's own OK
  EXPECT_EQ(show("Empty message", "", nullptr, {"OK"}), 0);
  auto shown = script.shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].alertStyle, platform::NSAlertStyle::Warning);
  EXPECT_EQ(shown[0].messageText, "Delete?");
  EXPECT_EQ(shown[0].informativeText, "It cannot be undone.");
  EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Delete", "Cancel"}));
  EXPECT_EQ(shown[0].accessoryView, accessory);
  EXPECT_EQ(shown[0].checkboxTitle, std::nullopt);
  EXPECT_EQ(shown[0].style, NSModalPresentationStyle::Modal);
  EXPECT_EQ(shown[1].informativeText, "");
  EXPECT_EQ(shown[1].accessoryView, nullptr);
  EXPECT_TRUE(shown[1].buttons.empty());
}

TEST(AlertShortcuts, AnAlertWithoutButtonsHasItsOwnOK) {
  platform::NSAlert alert;
  auto buttons = alert.buttonObjects();
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->title(), "OK");
  EXPECT_EQ(buttons[0]->tag(), platform::NSAlertFirstButtonReturn);
  alert.addButton("Yes");
  alert.addButton("No");
  // Read again, as the built-in OK is there only while no button was added: the list now has just
  // the two new ones, and the tags start at the first.
  buttons = alert.buttonObjects();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[1]->title(), "No");
  EXPECT_EQ(buttons[1]->tag(), platform::NSAlertSecondButtonReturn);
}

TEST(AlertShortcuts, CheckboxIsReadWhenTheAlertEnds) {
  // An answer without a checkbox state reads as unchecked. The third has the box on but a response
  // outside the first three buttons, so the handler gets neither.
  platform::NSAlert::ScriptedAnswers script(
      {answer(1001, platform::NSControlStateValueOn), answer(1000), answer(1003, platform::NSControlStateValueOn)},
      failUnscripted);
  auto [index, checked] = show("Again?", "Details", nullptr, "Don't ask again", {"Yes", "No"});
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(checked);
  auto second = show("Again?", "Details", nullptr, "Don't ask again", {"Yes", "No"});
  EXPECT_EQ(second, (std::pair<long, bool>{0, false}));
  bool called = false;
  show(nullptr, "Again?", std::nullopt, nullptr, "Don't ask again", {"A", "B", "C", "D"}, [&](long, bool) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(script.shown()[0].checkboxTitle, "Don't ask again");
}

TEST(AlertShortcuts, ASheetAnswersOnTheNextTurnOrWhenTheUserAnswers) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(platform::CGRectMake(0, 0, 300, 200), platform::NSWindowStyleMaskTitled);
  platform::NSAlert::ScriptedAnswers script({answer(1001, platform::NSControlStateValueOn)}, failUnscripted);
  std::vector<std::pair<long, bool>> handled;
  show(window, "Sheet", "Message", nullptr, "Remember", {"A", "B"},
       [&](long index, bool checked) { handled.emplace_back(index, checked); });
  EXPECT_TRUE(handled.empty()) << "a sheet returns before it is answered";
  // The answer is scripted beforehand, but a sheet delivers it on a later turn, which the driver
  // runs here.
  driver.runUntilIdle();
  EXPECT_EQ(handled, (std::vector<std::pair<long, bool>>{{1, true}}));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].style, NSModalPresentationStyle::Sheet);
  EXPECT_EQ(script.shown()[0].sheetWindow, window.get());
}

TEST(AlertShortcuts, UnscriptedSheetsWaitForTheUser) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(platform::CGRectMake(0, 0, 300, 200), platform::NSWindowStyleMaskTitled);
  // No answers and no failure handler: the sheet stays pending, and passing time does not end it.
  platform::NSAlert::ScriptedAnswers script({});
  long handled = -1;
  show(window, "Waiting", std::nullopt, nullptr, {"A", "B", "C"}, [&](long index) { handled = index; });
  driver.advance(std::chrono::hours(1));
  EXPECT_EQ(handled, -1);
  EXPECT_EQ(platform::NSModalScript::pendingCount(), 1u);
  EXPECT_TRUE(driver.answerModal(answer(1002)));
  EXPECT_EQ(handled, 2);
  // The one waiting alert has been answered, so nothing is left to take this response.
  EXPECT_FALSE(driver.answerModal(answer(1000)));
}

// With no driver and no answers nobody could end a modal alert, so it aborts instead of blocking;
// that gives -1 and leaves the handler uncalled.
TEST(AlertShortcuts, HeadlessWithoutScriptAModalAlertAborts) {
  platform::NSAlert::ScriptedAnswers script({});
  bool called = false;
  show(nullptr, "Nobody", std::nullopt, nullptr, {"OK"}, [&](long) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(show("Nobody", std::nullopt, nullptr, {"OK"}), -1);
}

TEST(AlertShortcuts, StrictModeNamesAnUnscriptedAlert) {
  std::vector<std::string> reported;
  platform::NSAlert::ScriptedAnswers script(std::vector<NSModalAnswer>{},
                                            [&](const std::string& description) { reported.push_back(description); });
  show("Surprise", std::nullopt, nullptr, {"Yes", "No"});
  // The description has the title and the buttons, so a failing test tells which alert it met.
  EXPECT_EQ(reported, std::vector<std::string>{"unscripted alert \"Surprise\" [Yes, No]"});
}

}  // namespace
}  // namespace NSAlert
