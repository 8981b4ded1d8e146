// The recorder's key rules: for each rule, the steps and whether the key reaches the application.

#include <gtest/gtest.h>

#include "Sources/QVShortcutView/RecorderKeyRules.h"
#include "platform/appkit/NSApplication.h"
#include "tests/Sources/QVShortcutView/ShortcutFixture.h"

namespace QVShortcutView::testing {
namespace {

using enum RecorderStep;
constexpr std::uint16_t keyA = 0, keyW = 13, keyComma = 43, keyEscape = 53, keyDelete = 51, keyForwardDelete = 117,
                        keyOption = 58;

class RecorderKeyRulesTest : public ShortcutFixture {
 protected:
  // The main menu gets one entry, "Settings…" on ",", one submenu down. The command-comma row of
  // rule 8 depends on it: without this menu there would be no item for that key to collide with.
  RecorderKeyRulesTest() {
    application_ = std::make_shared<platform::NSApplication>();
    previous_ = platform::NSApplication::replaceSharedForTesting(application_);
    auto settings = std::make_shared<platform::NSMenuItem>("Settings…", ",");
    auto appMenu = std::make_shared<platform::NSMenu>();
    appMenu->addItem(settings);
    auto top = std::make_shared<platform::NSMenuItem>("App");
    top->setSubmenu(appMenu);
    auto mainMenu = std::make_shared<platform::NSMenu>();
    mainMenu->addItem(top);
    application_->setMainMenu(mainMenu);
  }
  // The shared application outlives a single test, so the previous one goes back here. Otherwise
  // later tests in the same program would still meet this menu.
  ~RecorderKeyRulesTest() override { platform::NSApplication::replaceSharedForTesting(previous_); }

  std::shared_ptr<platform::NSApplication> application_, previous_;
  QVShortcutManager::Ref manager_ = QVShortcutManager::make();
};

// The order matters because one key can satisfy several rules. Control-K over a held command-K
// would be accepted by rule 10, yet a recorder that is gone or not recording must give no steps at
// all. Delete without modifiers must stop at rule 2 and only refresh the title, while shift-delete
// gets past it to rule 3 and deletes.
TEST_F(RecorderKeyRulesTest, EachRuleInItsOrder) {
  // The state as (alive, recording, holding command-K).
  struct Case {
    const char* rule;
    bool alive, recording, holdsCommandK;
    std::uint16_t keyCode;
    std::uint64_t flags;
    RecorderKeyDecision decision;
  };
  // Similar rows differ in one fact that changes the outcome. Forward delete with nothing held has
  // no shortcut to delete, so it only stops recording. Command-K over a held command-K also only
  // stops, with nothing to unregister or accept.
  const Case cases[] = {
      {"1 gone", false, true, true, keyK, control, {{}, false}},
      {"1 not recording", true, false, true, keyK, control, {{}, false}},
      {"2 plain key", true, true, true, keyEscape, 0, {{RefreshTitle}, false}},
      {"2 plain delete", true, true, true, keyDelete, 0, {{RefreshTitle}, false}},
      {"3 delete", true, true, true, keyDelete, shift, {{DeleteShortcut, StopRecording}, true}},
      {"3 forward delete, nothing held", true, true, false, keyForwardDelete, function, {{StopRecording}, true}},
      {"4 escape", true, true, true, keyEscape, option, {{StopRecording}, true}},
      {"5 command-Q", true, true, true, keyQ, command, {{StopRecording}, false}},
      {"5 command-W", true, true, false, keyW, command, {{StopRecording}, false}},
      {"6 modifiers alone", true, true, true, keyOption, option | command, {{ShowCandidateModifiers}, false}},
      {"7 shift-A", true, true, true, keyA, shift, {{Beep, ToastControlKeysUnavailable}, false}},
      {"8 the system's", true, true, true, keySpace, command, {{Beep, ToastTakenBySystem}, true}},
      {"8 the menu's", true, true, true, keyComma, command, {{Beep, ToastTakenBySystem}, true}},
      {"10 F5 alone", true, true, false, keyF5, function, {{StopRecording, AcceptCandidate}, true}},
      {"10 over another", true, true, true, keyK, control | option,
       {{UnregisterCurrentShortcut, StopRecording, AcceptCandidate}, true}},
      {"10 the same", true, true, true, keyK, command, {{StopRecording}, true}},
      {"10 option-K off the affected systems", true, true, false, keyK, option,
       {{StopRecording, AcceptCandidate}, true}},
  };
  for (const auto& c : cases) {
    // A null shortcut means that nothing is held. That is why F5 is accepted without
    // UnregisterCurrentShortcut, while control-option-K over command-K must start with it.
    const RecorderKeyState state{c.alive, c.recording, c.holdsCommandK ? shortcut(keyK, command) : nullptr};
    EXPECT_EQ(decideRecordingKey(state, QVShortcut(c.keyCode, c.flags), *manager_), c.decision) << c.rule;
  }
}

TEST_F(RecorderKeyRulesTest, OptionOnlyOnAnAffectedSystemWantsTrust) {
  // The fixture starts on 26.1, where the table above accepts option-K. On 15.1 the same key leads
  // to the alert as long as Accessibility is not granted.
  useSystem("15.1");
  const RecorderKeyState recording{true, true, nullptr};
  const RecorderKeyDecision alert{{StopRecording, ActivateApplication, ShowAccessibilityTips}, true};
  const RecorderKeyDecision accept{{StopRecording, AcceptCandidate}, true};
  EXPECT_EQ(decideRecordingKey(recording, QVShortcut(keyK, option), *manager_), alert);
  EXPECT_EQ(decideRecordingKey(recording, QVShortcut(keyK, option | shift), *manager_), alert);
  // Option-Space is accepted although option is its sole modifier, and adding command to option-K
  // is enough to avoid the alert. Adding shift is not.
  EXPECT_EQ(decideRecordingKey(recording, QVShortcut(keySpace, option), *manager_), accept);
  EXPECT_EQ(decideRecordingKey(recording, QVShortcut(keyK, option | command), *manager_), accept);
  // The manager and the state stay the same across the grant, so the answer has to follow the
  // current grant; a result kept from the calls above would still be the alert.
  trust(true);
  EXPECT_EQ(decideRecordingKey(recording, QVShortcut(keyK, option), *manager_), accept);
}

}  // namespace
}  // namespace QVShortcutView::testing
