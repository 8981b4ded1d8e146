// The recorder as the user meets it: clicks and keys through the UI driver.

#include <gtest/gtest.h>

#include "Sources/QVHud/QVHud.h"
#include "Sources/QVShortcutView/QVShortcutView.h"
#include "platform/appkit/EventMonitor.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSTextColors.h"
#include "platform/appkit/UIDriver.h"
#include "tests/Sources/QVShortcutView/ShortcutFixture.h"
#include "tests/support/CaptureWitness.h"
#include "tests/support/HudStandInBundle.h"

namespace QVShortcutView::testing {
namespace {

using platform::CGRectMake;

// These are macOS virtual key codes, which name a key's position and not a character. Zero is a
// real key (A), so a code of 0 can't stand for "no key".
constexpr std::uint16_t keyA = 0, keyJ = 38, keyW = 13, keyDelete = 51, keyForwardDelete = 117, keyEscape = 53,
                        keyOption = 58;

// Each test gets a fresh recorder in a window on the simulated Mac of ShortcutFixture. Input goes
// in through driver_, and results come out in three places: changes_ for what the recorder
// reports, passed_ for the keys it lets through, and toasts() for its messages.
class QVShortcutViewTest : public ShortcutFixture {
 protected:
  QVShortcutViewTest() {
    // The toasts' marks are the host application's (the module finds them once per program).
    testsupport::writeHudStandInBundle(root_.hostPath() + appPath + "/Contents/Resources");
    window_ = platform::NSWindow::make(CGRectMake(100, 100, 300, 120), platform::NSWindowStyleMaskTitled);
    window_->contentView()->addSubview(view_);
    window_->makeKeyAndOrderFront(nullptr);
    // A null entry in changes_ means that the shortcut was deleted. A test that sets its own
    // handler replaces this one, so changes_ then fills only if that handler pushes to it.
    view_->setChangedHandler([this](QVShortcutView&, const QVShortcut::Ref& shortcut) { changes_.push_back(shortcut); });
    view_->layoutSubtreeIfNeeded();
  }
  // The view goes before its manager; the window outlives both, held by the application.
  ~QVShortcutViewTest() override {
    // The token is still null here in tests that never called watchPassedKeys().
    platform::EventMonitor::removeMonitor(passedWatch_);
    view_->removeFromSuperview();
    // The superview holds the view too, so it has to be removed there first. Resetting this
    // reference alone would leave a live view with a raw pointer to a manager about to be
    // destroyed.
    view_.reset();
  }

  // What the recorder lets through reaches this monitor, installed after the recorder's.
  void watchPassedKeys() {
    passedWatch_ = platform::EventMonitor::addLocalMonitorForEvents(
        platform::NSEventMaskAny, [this](const platform::NSEvent& event) -> std::optional<platform::NSEvent> {
          // Only key-downs are logged, so a key-up would not count as a second pass. Returning
          // nothing ends the event's journey here, and no control in the window reacts to it.
          if (event.type == platform::NSEventType::KeyDown) passed_.push_back(event.keyCode);
          return std::nullopt;
        });
  }
  void startRecording() {
    // Recording has to start before the watch is added, because the recorder installs its monitors
    // at this moment and the watch must come after them. The other way round, the watch would
    // swallow each key before the recorder saw it.
    view_->setRecording(true);
    watchPassedKeys();
  }
  // The driver runs until idle, so a caller can check the view, the handler's log and the toasts
  // right after the press.
  void press(std::uint16_t keyCode, std::uint64_t flags) {
    driver_.pressKey(keyCode, flags);
    driver_.runUntilIdle();
  }
  std::vector<std::string> toasts() {
    std::vector<std::string> texts;
    // The application's window list mixes the test's own window with the HUDs. The cast picks out
    // the HUDs, and the visibility check drops those still listed but no longer shown.
    for (const auto& window : driver_.application().windows())
      if (auto hud = std::dynamic_pointer_cast<QVHud::QVHud>(window); hud && hud->isVisible())
        texts.push_back(hud->textLabel()->stringValue());
    return texts;
  }

  platform::UIDriver driver_;
  QVShortcutManager::Ref manager_ = QVShortcutManager::make();
  platform::NSWindow::Ref window_;
  // The view takes a plain pointer to the manager, so manager_ has to stay declared above it:
  // members are initialised in the order of their declaration.
  QVShortcutView::Ref view_ = QVShortcutView::make(CGRectMake(20, 40, 200, 24), manager_.get());
  std::vector<QVShortcut::Ref> changes_;
  std::vector<std::uint16_t> passed_;
  std::shared_ptr<platform::Object> passedWatch_;
};

// One key press and all that must follow from it. `current` is the shortcut set before the press,
// with nullopt for none. A nullopt in `shortcutAfter` is itself an expectation: the view must hold
// no shortcut at the end.
struct KeyRow {
  const char* name;
  bool recording;
  std::optional<std::pair<std::uint16_t, std::uint64_t>> current;
  std::uint16_t keyCode;
  std::uint64_t flags;
  // True when the key-down must reach the watch, false when the recorder must consume it.
  bool passes;
  bool recordingAfter;
  int handlerCalls;
  std::optional<std::pair<std::uint16_t, std::uint64_t>> shortcutAfter;
  std::vector<std::string> toasts;
  std::size_t beeps;
};

// Both texts are compared whole with the HUD's label, so a change of wording has to be made here
// as well.
const char* unavailable = "Use Control, Option or Command with this key";
const char* taken = "This shortcut is already used by the system or a menu";

class RecorderKeyTableTest : public QVShortcutViewTest, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(RecorderKeyTableTest, PassOrConsumeAndWhatFollows) {
  const auto& row = GetParam();
  // Not registered: the hot-key service would take a registered combination before the recorder.
  if (row.current) view_->setShortcut(shortcut(row.current->first, row.current->second));
  // The watch is installed in both cases, since a recorder that is off must let the key through,
  // and only the watch can show that.
  if (row.recording)
    startRecording();
  else
    watchPassedKeys();
  press(row.keyCode, row.flags);
  EXPECT_EQ(passed_.size(), row.passes ? 1u : 0u);
  EXPECT_EQ(view_->recording(), row.recordingAfter);
  EXPECT_EQ(changes_.size(), static_cast<std::size_t>(row.handlerCalls));
  // The pointer is asserted before it is used, so a lost shortcut fails the row without a null
  // dereference.
  if (row.shortcutAfter) {
    ASSERT_TRUE(view_->shortcut());
    EXPECT_TRUE(view_->shortcut()->isEqual(QVShortcut(row.shortcutAfter->first, row.shortcutAfter->second)));
  } else {
    EXPECT_FALSE(view_->shortcut());
  }
  EXPECT_EQ(toasts(), row.toasts);
  EXPECT_EQ(beeps_.beeps().size(), row.beeps);
  // One second on the driver's clock is enough for a toast to go away. In rows without a toast
  // this also shows that none turns up late.
  driver_.advance(platform::durationFromSeconds(1.0));
  EXPECT_TRUE(toasts().empty());
}

using Key = std::pair<std::uint16_t, std::uint64_t>;

// Take DeleteWithModifierDeletes: the view holds command-J, and key 51 arrives with command. The
// key is consumed (passed_ is empty), recording ends, the handler runs once and no shortcut is
// left. Compare the two Escape rows: without modifiers the key passes and recording goes on, while
// with option it is consumed and recording stops with command-J kept. Each row's name becomes part
// of a test name, so GoogleTest needs it unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    TheTenRules, RecorderKeyTableTest,
    ::testing::Values(
        KeyRow{"NotRecordingPasses", false, std::nullopt, keyK, command, true, false, 0, std::nullopt, {}, 0},
        KeyRow{"PlainKeyPasses", true, std::nullopt, keyEscape, 0, true, true, 0, std::nullopt, {}, 0},
        KeyRow{"DeleteWithModifierDeletes", true, Key{keyJ, command}, keyDelete, command, false, false, 1, std::nullopt,
               {}, 0},
        KeyRow{"ForwardDeleteAloneStops", true, std::nullopt, keyForwardDelete, function, false, false, 0, std::nullopt,
               {}, 0},
        KeyRow{"EscapeWithModifierStops", true, Key{keyJ, command}, keyEscape, option, false, false, 0,
               Key{keyJ, command}, {}, 0},
        KeyRow{"CommandWStopsAndPasses", true, std::nullopt, keyW, command, true, false, 0, std::nullopt, {}, 0},
        KeyRow{"ModifierKeyAlonePasses", true, std::nullopt, keyOption, option | command, true, true, 0, std::nullopt,
               {}, 0},
        KeyRow{"ShiftAIsRefusedAndPasses", true, std::nullopt, keyA, shift, true, true, 0, std::nullopt, {unavailable},
               1},
        KeyRow{"SystemShortcutIsRefused", true, std::nullopt, keySpace, command, false, true, 0, std::nullopt, {taken},
               1},
        KeyRow{"F5AloneIsAccepted", true, std::nullopt, keyF5, 0x800000, false, false, 1, Key{keyF5, 0x800000}, {}, 0},
        KeyRow{"TheSameShortcutStopsSilently", true, Key{keyJ, command}, keyJ, command, false, false, 0,
               Key{keyJ, command}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Three conditions meet here: system 15.1, no Accessibility grant, and option as the only
// modifier. The key is then consumed and recording ends, but nothing is stored or reported, and
// one alert appears instead.
TEST_F(QVShortcutViewTest, OptionOnlyWithoutTrustOnAnAffectedSystemShowsTheTips) {
  useSystem("15.1");
  trust(false);
  // The answers must be in place before the key press, since the alert comes up while the press is
  // handled. One answer is enough for the one alert expected.
  platform::NSAlert::ScriptedAnswers answers({1001});
  startRecording();
  press(keyK, option);
  EXPECT_TRUE(passed_.empty());
  EXPECT_FALSE(view_->recording());
  EXPECT_FALSE(view_->shortcut());
  EXPECT_TRUE(changes_.empty());
  ASSERT_EQ(answers.shown().size(), 1u);
  EXPECT_EQ(answers.shown().at(0).messageText, "Kind tips");
  EXPECT_GE(driver_.application().activationCount(), 1u);
}

TEST_F(QVShortcutViewTest, HoldingModifiersShowsTheirSymbolsAndReleasingBringsBackTheTitle) {
  startRecording();
  press(keyOption, option | command);
  EXPECT_EQ(view_->shortcutBtn()->title(), "⌥⌘");
  // The same key with no flags left plays the release. No shortcut was recorded, so the title
  // falls back to the prompt.
  press(keyOption, 0);
  EXPECT_EQ(view_->shortcutBtn()->title(), "Enter shortcut keys");
}

TEST_F(QVShortcutViewTest, RecordingOverAShortcutReplacesItAndTheHandlerRegistersTheNewOne) {
  int runs = 0;
  view_->setShortcut(shortcut(keyK, command));
  ASSERT_TRUE(manager_->register_(view_->shortcut(), [] {}));
  // This handler replaces the fixture's, so it has to log the change itself before it registers
  // the new combination.
  view_->setChangedHandler([&](QVShortcutView&, const QVShortcut::Ref& recorded) {
    changes_.push_back(recorded);
    manager_->register_(recorded, counting(runs));
  });
  driver_.click(*view_->shortcutBtn());
  EXPECT_TRUE(view_->recording());
  press(keyK, control | option);
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_TRUE(changes_[0]->isEqual(QVShortcut(keyK, control | option)));
  // Neither the test nor its handler unregisters command-K, so the recording must have done it.
  EXPECT_FALSE(manager_->isRegisterd(QVShortcut(keyK, command)));
  EXPECT_FALSE(view_->recording());
  EXPECT_TRUE(manager_->ignoreHotKeys().empty());
  // The same combination is pressed again, now with recording over. It must reach the registered
  // action, which would not run if the pause were still in force.
  press(keyK, control | option);
  EXPECT_EQ(runs, 1);
}

TEST_F(QVShortcutViewTest, WhileRecordingItsShortcutIsPausedAndStoppingEmptiesThePauseList) {
  view_->setShortcut(shortcut(keyK, command));
  // The test pauses command-J by itself, beside the view's own command-K, which gives the count of
  // 2 below. Stopping must clear both, so a pause set by other code does not survive a recording.
  manager_->pauseMonitor(shortcut(keyJ, command));
  view_->setRecording(true);
  EXPECT_EQ(manager_->ignoreHotKeys().size(), 2u);
  EXPECT_EQ(view_->monitorArr().size(), 3u);
  view_->setRecording(false);
  EXPECT_TRUE(manager_->ignoreHotKeys().empty());
  EXPECT_TRUE(view_->monitorArr().empty());
}

TEST_F(QVShortcutViewTest, AClickInsideKeepsRecordingElsewhereOrInAnotherApplicationStops) {
  driver_.click(*view_->shortcutBtn());
  ASSERT_TRUE(view_->recording());
  EXPECT_TRUE(view_->recoverBtn()->isHidden() == false && view_->clearBtn()->isHidden() == false);
  EXPECT_EQ(view_->shortcutBtn()->state(), platform::NSControlStateValueOn);
  driver_.click(*view_, platform::CGPoint{100, 0.5});  // inside the view, below the button
  EXPECT_TRUE(view_->recording());
  // The view starts at (20, 40) in the content view, so (5, 5) lies outside it.
  driver_.click(*window_->contentView(), platform::CGPoint{5, 5});
  EXPECT_FALSE(view_->recording());
  EXPECT_TRUE(view_->clearBtn()->isHidden());
  EXPECT_EQ(view_->shortcutBtn()->state(), platform::NSControlStateValueOff);

  view_->setRecording(true);
  platform::NSEvent elsewhere;
  elsewhere.type = platform::NSEventType::LeftMouseDown;
  // A global event stands for a click in another application, which local monitors do not see.
  // Recording was switched on again above because the previous click had ended it.
  platform::EventMonitor::dispatchGlobal(elsewhere);
  EXPECT_FALSE(view_->recording());
}

TEST_F(QVShortcutViewTest, TheIconButtonsEndRecordingOrDeleteTheShortcut) {
  view_->setShortcut(shortcut(keyK, command));
  ASSERT_TRUE(manager_->register_(view_->shortcut(), [] {}));
  view_->setRecording(true);
  driver_.click(*view_->recoverBtn());
  EXPECT_FALSE(view_->recording());
  EXPECT_TRUE(view_->shortcut());
  view_->setRecording(true);
  driver_.click(*view_->clearBtn());
  EXPECT_FALSE(view_->recording());
  EXPECT_FALSE(view_->shortcut());
  EXPECT_FALSE(manager_->isRegisterd(QVShortcut(keyK, command)));
  // The single entry comes from the clear button, so the recover button ended recording without
  // calling the handler.
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_FALSE(changes_[0]);
}

// Reached by the handler without a capture.
testsupport::CaptureWitness changedHandlerWitness;

// Clearing the handler from inside itself destroys the stored function and its captures, unless
// the caller holds its own copy during the call. Both ways of reaching the handler are tried:
// deleting and accepting a shortcut.
TEST_F(QVShortcutViewTest, AHandlerThatHandsOverKeepsWhatItCapturedWhileItRuns) {
  for (const bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "deleted" : "accepted");
    view_->setShortcut(shortcut(keyJ, command));
    view_->setChangedHandler([token = changedHandlerWitness.token()](QVShortcutView& view, const QVShortcut::Ref&) {
      view.setChangedHandler(nullptr);  // a one-shot handler
      changedHandlerWitness.noteInsideTheCall();
    });
    view_->setRecording(true);
    if (deleting)
      driver_.click(*view_->clearBtn());
    else
      press(keyK, command);
    // One entry means one call in this round, and false means that the captured token was still
    // alive after the handler had been replaced.
    EXPECT_EQ(changedHandlerWitness.goneInsideTheCall(), std::vector<bool>{false});
    EXPECT_TRUE(changedHandlerWitness.gone()) << "gone once the call is over";
  }
}

TEST_F(QVShortcutViewTest, TitlesAndToolTipsFollowTheShortcutAndTheRecording) {
  window_->display();
  EXPECT_EQ(view_->shortcutBtn()->title(), "Set shortcut keys");
  EXPECT_EQ(view_->shortcutBtn()->toolTip(), "Click to edit");
  EXPECT_EQ(view_->shortcutBtn()->attributedTitle()->foregroundColor, platform::NSLabelColor());
  view_->setRecording(true);
  EXPECT_EQ(view_->shortcutBtn()->title(), "Enter shortcut keys");
  EXPECT_EQ(view_->shortcutBtn()->toolTip(), "Enter shortcut keys");
  EXPECT_EQ(view_->shortcutBtn()->attributedTitle()->foregroundColor, platform::NSPlaceholderTextColor());
  // The test has not switched recording off here, yet the title must show the new shortcut and not
  // the prompt.
  view_->setShortcut(shortcut(keyK, option | command));
  window_->display();
  EXPECT_EQ(view_->shortcutBtn()->title(), "⌥⌘K");
  EXPECT_EQ(view_->shortcutBtn()->toolTip(), "⌥⌘K");
  auto config = std::make_shared<QVShortcutConfig>();
  config->titleFont = platform::NSFont::systemFontOfSize(17, 0);
  view_->setConfig(config);
  window_->display();
  EXPECT_EQ(view_->shortcutBtn()->attributedTitle()->font, config->titleFont);
}

// `white` is the expected ring colour: true for white icons, false for black ones.
struct IconRow {
  QVShortcutStyle style;
  bool darkSystem;
  bool white;
};

class RecorderIconTest : public QVShortcutViewTest, public ::testing::WithParamInterface<IconRow> {};

TEST_P(RecorderIconTest, TheIconsTakeTheStyleAndTheAppearance) {
  const auto& row = GetParam();
  driver_.setSystemAppearanceDark(row.darkSystem);
  auto config = std::make_shared<QVShortcutConfig>();
  config->style = row.style;
  view_->setConfig(config);
  window_->display();
  // The stand-in icons are white or black rings: a pixel of the ring tells which was chosen.
  for (const auto& button : {view_->recoverBtn(), view_->clearBtn()}) {
    ASSERT_TRUE(button->image() && !button->image()->representations().empty());
    auto ring = button->image()->representations().at(0)->colorAtX(2, 15);
    // A nearly transparent pixel says nothing about colour, so this first makes sure that the
    // sample lies on the ring.
    ASSERT_GT(ring->alphaComponent(), 0.2);
    EXPECT_EQ(ring->redComponent() > 0.5, row.white);
  }
}

// The automatic style follows the system, with white icons on a dark one. The fixed styles are
// paired with the opposite appearance, so a view that ignored the style would fail both rows.
INSTANTIATE_TEST_SUITE_P(StylesAndAppearances, RecorderIconTest,
                         ::testing::Values(IconRow{QVShortcutStyle::automatic, false, false},
                                           IconRow{QVShortcutStyle::automatic, true, true},
                                           IconRow{QVShortcutStyle::light, true, false},
                                           IconRow{QVShortcutStyle::dark, false, true}));

struct LayoutRow {
  const char* system;
  platform::CGFloat buttonX;
  platform::CGFloat buttonWidth;
};

class RecorderLayoutTest : public QVShortcutViewTest, public ::testing::WithParamInterface<LayoutRow> {};

TEST_P(RecorderLayoutTest, TheButtonsArePlacedForTheSystem) {
  useSystem(GetParam().system);
  // The fixture has already laid the view out for system 26.1. Without this mark the next call
  // would find nothing to do and keep the old frames.
  view_->setNeedsLayout(true);
  view_->layoutSubtreeIfNeeded();
  const auto button = view_->shortcutBtn()->frame();
  EXPECT_EQ(button.origin.x, GetParam().buttonX);
  EXPECT_EQ(button.size.width, GetParam().buttonWidth);
  EXPECT_EQ(button.origin.y, (24 - button.size.height) * 0.5);
  // The view is 200 by 24. An icon 15 high is centred at (24 - 15) / 2 = 4.5. The two icons, each
  // 12 wide, meet at 185 and end at 197, 3 short of the right edge.
  EXPECT_TRUE(CGRectEqualToRect(view_->recoverBtn()->frame(), CGRectMake(173, 4.5, 12, 15)));
  EXPECT_TRUE(CGRectEqualToRect(view_->clearBtn()->frame(), CGRectMake(185, 4.5, 12, 15)));
}

// On 15.6 the button runs from -6 to 206, 6 beyond the view on each side, while on 26.1 it fills
// the view exactly.
INSTANTIATE_TEST_SUITE_P(Systems, RecorderLayoutTest,
                         ::testing::Values(LayoutRow{"26.1", 0, 200}, LayoutRow{"15.6", -6, 212}));

}  // namespace
}  // namespace QVShortcutView::testing
