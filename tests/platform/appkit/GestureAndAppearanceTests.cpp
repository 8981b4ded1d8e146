// Gesture recognisers as the UI driver recognises them, the runtime's view methods and their
// exchange, the application's appearance switch, cancelled tracking and the screens' descriptions.
#include <gtest/gtest.h>

#include "platform/appkit/NSGestureRecognizer.h"
#include "platform/appkit/NSScreen.h"
#include "platform/appkit/UIDriver.h"
#include "platform/foundation/KeyValueObserving.h"

namespace {

using namespace platform;

// The target of the recognisers that add() makes. Each action message appends the sender's class
// name and its state at that moment, so a test can compare the whole sequence.
struct GestureLog : NSResponder {
  std::vector<std::pair<std::string, NSGestureRecognizerState>> actions;
  static SEL selector() { return NSSelectorFromString("gestureAction:"); }
};

// Vetoes a gesture at its start. A recogniser whose delegate answers false here sends no action.
struct Refusing : NSGestureRecognizerDelegate {
  bool gestureRecognizerShouldBegin(NSGestureRecognizer&) override { return false; }
};

class GestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler is registered with the class, not with one log, so it captures nothing of the
    // fixture and works on the receiver it is handed.
    GestureLog::classActions().addAction(GestureLog::selector(), [](Object& receiver, const ObjectRef& sender) {
      // The unchecked casts hold because this selector is used only by add(), where the sender is
      // a recogniser and the receiver is a log.
      auto& recognizer = static_cast<NSGestureRecognizer&>(*sender);
      static_cast<GestureLog&>(receiver).actions.emplace_back(recognizer.className(), recognizer.state());
    });
    // The view fills the window, so screen points with x from 100 to 300 and y from 100 to 200
    // land in it; (150, 150) is (50, 50) in the view.
    window = NSWindow::make(CGRectMake(100, 100, 200, 100), NSWindowStyleMaskBorderless);
    view = std::make_shared<NSView>(CGRectMake(0, 0, 200, 100));
    window->contentView()->addSubview(view);
    window->orderFront(nullptr);
  }
  // The view keeps the recogniser, so a test may ignore the result. It is returned for tests that
  // set a delegate or read the state.
  template <class Kind>
  std::shared_ptr<Kind> add() {
    auto recognizer = std::make_shared<Kind>(log, GestureLog::selector());
    view->addGestureRecognizer(recognizer);
    return recognizer;
  }

  // Declared first, so it exists before SetUp makes the window and is destroyed after the window
  // and view members.
  UIDriver driver;
  // Shared, so that a test can drop it and leave a recogniser whose target is gone.
  std::shared_ptr<GestureLog> log = std::make_shared<GestureLog>();
  NSWindow::Ref window;
  NSView::Ref view;
};

using State = NSGestureRecognizerState;

TEST_F(GestureTest, AClickIsADownAndUpWithinFourPoints) {
  add<NSClickGestureRecognizer>();
  // Three points of travel still count as a click. The second pair travels five and fails, which
  // leaves one action in the log.
  driver.press({150, 150});
  driver.release({153, 150});
  driver.press({150, 150});
  driver.release({155, 150});
  ASSERT_EQ(log->actions.size(), 1u);
  EXPECT_EQ(log->actions[0], std::make_pair(std::string("NSClickGestureRecognizer"), State::Ended));
}

TEST_F(GestureTest, APanBeginsPastFourPointsChangesPerStepAndEnds) {
  add<NSPanGestureRecognizer>();
  add<NSClickGestureRecognizer>();
  // Forty points in four steps make ten per step: the first step already passes the threshold and
  // gives Began, the other three give Changed, the release gives Ended. The click recogniser
  // beside it adds nothing, because the travel is too long for a click.
  driver.dragFrom({120, 150}, {160, 150}, 4);
  std::vector<State> states;
  for (const auto& [kind, state] : log->actions) states.push_back(state);
  EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Changed, State::Changed, State::Ended}));
}

TEST_F(GestureTest, APressIsHeldHalfASecondOnTheClock) {
  add<NSPressGestureRecognizer>();
  driver.press({150, 150});
  // One millisecond short of the half second nothing is sent. The next millisecond begins the
  // press, and the release ends it.
  driver.advance(std::chrono::milliseconds(499));
  EXPECT_TRUE(log->actions.empty());
  driver.advance(std::chrono::milliseconds(1));
  driver.release({150, 150});
  ASSERT_EQ(log->actions.size(), 2u);
  EXPECT_EQ(log->actions[0].second, State::Began);
  EXPECT_EQ(log->actions[1].second, State::Ended);
  // This click is released before the half second is over. The second that then passes must not
  // begin a press for a button that is already up, so the count stays at two.
  driver.click(CGPoint{150, 150});
  driver.advance(std::chrono::seconds(1));
  EXPECT_EQ(log->actions.size(), 2u);
}

TEST_F(GestureTest, TheDelegateDecidesAndATargetGoneHearsNothing) {
  // Kept in a local, so the delegate is alive during the click whatever the recogniser itself
  // holds.
  auto refusing = std::make_shared<Refusing>();
  add<NSClickGestureRecognizer>()->setDelegate(refusing);
  driver.click(CGPoint{150, 150});
  EXPECT_TRUE(log->actions.empty());
  // The refusing recogniser stays on the view; this second one has no delegate and so nothing to
  // stop it.
  auto recognizer = add<NSClickGestureRecognizer>();
  EXPECT_EQ(recognizer->view(), view);
  EXPECT_EQ(recognizer->delegate(), nullptr);
  // Once the log is gone the recogniser has nobody to tell. It still runs through to Ended, so
  // only the message is lost, not the recognition.
  log.reset();
  driver.click(CGPoint{150, 150});
  EXPECT_EQ(recognizer->state(), State::Ended);
}

// The runtime's "NSView" runs its method through whatever implementation it holds now.
int hookCalls = 0;
// Counts the call and goes on to the original through the added name, which holds the original
// only while the two are exchanged. Without the exchange that name leads back to this function and
// the call would never end.
void hook(NSView& self, SEL) {
  ++hookCalls;
  self.sendRuntimeMessage(NSSelectorFromString("qvTest_original"));
}

TEST(ViewRuntimeTest, AnExchangeReachesEveryViewThatCallsTheBaseUntilReset) {
  // Overrides the method without calling the base, so an implementation exchanged on the base is
  // not reached through it.
  struct Overriding : NSView {
    void viewDidChangeEffectiveAppearance() override {}
  };
  Class cls = NSView::runtimeClass();
  ASSERT_NE(cls, nullptr);
  SEL original = NSSelectorFromString("viewDidChangeEffectiveAppearance");
  SEL added = NSSelectorFromString("qvTest_original");
  // A method can be added only under a name the class does not have yet: the new name is accepted,
  // the existing one refused and left as it was.
  EXPECT_TRUE(class_addMethod(cls, added, reinterpret_cast<IMP>(&hook)));
  EXPECT_FALSE(class_addMethod(cls, original, reinterpret_cast<IMP>(&hook)));
  // From here the original name runs the hook and the added name runs the original body.
  method_exchangeImplementations(class_getInstanceMethod(cls, original), class_getInstanceMethod(cls, added));
  NSView plain;
  Overriding overriding;
  plain.viewDidChangeEffectiveAppearance();
  overriding.viewDidChangeEffectiveAppearance();
  // The one call comes from the plain view; the overriding view's empty body ends there.
  EXPECT_EQ(hookCalls, 1);
  // The runtime class is shared by the whole process, so the exchange has to be undone before
  // other tests use views. The reset puts both implementations back under their own names but
  // keeps the added method.
  objc_resetExchangesForTesting();
  plain.viewDidChangeEffectiveAppearance();
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(method_getImplementation(class_getInstanceMethod(cls, added)), reinterpret_cast<IMP>(&hook));
}

TEST(ApplicationAppearanceTest, AChangeOfTheEffectiveLookIsReportedAndReachesTheViews) {
  struct Counting : NSView {
    int changes = 0;
    void viewDidChangeEffectiveAppearance() override { ++changes; }
  };
  UIDriver driver;
  auto window = NSWindow::make(CGRectMake(0, 0, 100, 100), NSWindowStyleMaskBorderless);
  auto view = std::make_shared<Counting>();
  window->contentView()->addSubview(view);
  window->orderFront(nullptr);
  auto observer = std::make_shared<Object>();
  int reports = 0;
  // The callback holds the local counter by reference, which is why the observer is removed before
  // the test returns.
  KeyValueObserving::addObserver(driver.application(), *observer, "effectiveAppearance", NSKeyValueObservingOptionNew,
                                 [&](Object&, const std::string&, Object&, const KeyValueChange&) { ++reports; });
  // Setting the same look twice changes the effective look once, so the two calls give one report
  // and one call to the view.
  driver.application().setAppearance(NSAppearance(NSAppearanceNameDarkAqua));
  driver.application().setAppearance(NSAppearance(NSAppearanceNameDarkAqua));
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(view->changes, 1);
  // Without a look of its own the application returns to the system's, which is not the dark one
  // here, so this counts as a second change.
  driver.application().setAppearance(std::nullopt);
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(view->changes, 2);
  KeyValueObserving::removeObserver(driver.application(), *observer, "effectiveAppearance");
}

TEST(CancelledTrackingTest, OnlyAreasWithThePointerInsideHearIt) {
  struct Owner : NSResponder {
    int cancels = 0;
    void mouseCancelled(const NSEvent&) override { ++cancels; }
  };
  UIDriver driver;
  auto window = NSWindow::make(CGRectMake(0, 0, 200, 100), NSWindowStyleMaskBorderless);
  auto left = std::make_shared<NSView>(CGRectMake(0, 0, 100, 100));
  auto right = std::make_shared<NSView>(CGRectMake(100, 0, 100, 100));
  window->contentView()->addSubview(left);
  window->contentView()->addSubview(right);
  window->orderFront(nullptr);
  auto inside = std::make_shared<Owner>();
  auto outside = std::make_shared<Owner>();
  // With NSTrackingInVisibleRect the area follows the view's visible part and the rectangle passed
  // in is ignored, hence CGRectZero below.
  NSTrackingAreaOptions options = NSTrackingMouseEnteredAndExited | NSTrackingActiveAlways | NSTrackingInVisibleRect;
  left->addTrackingArea(std::make_shared<NSTrackingArea>(CGRectZero, options, inside));
  right->addTrackingArea(std::make_shared<NSTrackingArea>(CGRectZero, options, outside));
  // Same rectangle, options and owner as the area on the right view, but never added to it.
  // Removal goes by identity, so the right view keeps its own area.
  auto stranger = std::make_shared<NSTrackingArea>(CGRectZero, options, outside);
  right->removeTrackingArea(stranger);
  EXPECT_EQ(right->trackingAreas().size(), 1u);
  // The point lies in the left view, which covers x from 0 to 100, so only that area has the
  // pointer inside when tracking is cancelled.
  driver.moveMouse(CGPoint{50, 50});
  driver.cancelMouseTracking();
  EXPECT_EQ(inside->cancels, 1);
  EXPECT_EQ(outside->cancels, 0);
}

TEST(ScreenDescriptionTest, TheScreenNumberEntryAndTheBuiltInFlag) {
  // Puts a display at x 1440. With a height of 600 and y at 0, 600 and 1200, the three made below
  // touch without overlapping.
  auto display = [](CGDirectDisplayID id, CGFloat y) {
    ScreenDescription description;
    description.displayID = id;
    description.frame = CGRectMake(1440, y, 800, 600);
    return description;
  };
  ScreenDescription external = display(7, 0);
  external.builtin = false;
  ScreenDescription unnumbered = display(8, 600);
  // An empty value takes the entry out of the description altogether, while the text value further
  // down is handed on as text and not turned into a number.
  unnumbered.screenNumber = Value();
  ScreenDescription textual = display(9, 1200);
  textual.screenNumber = Value("9");
  // The screens come back in the order given here: built-in at index 0, external at 1, unnumbered
  // at 2, textual at 3.
  ScopedScreens layout({builtInDisplayLayout()[0], external, unnumbered, textual});
  auto screens = NSScreen::screens();
  EXPECT_EQ(screens[0]->deviceDescription().at("NSScreenNumber"), Value(1u));
  EXPECT_EQ(screens[2]->deviceDescription().count("NSScreenNumber"), 0u);
  EXPECT_EQ(screens[3]->deviceDescription().at("NSScreenNumber"), Value("9"));
  EXPECT_NE(CGDisplayIsBuiltin(1), 0);
  EXPECT_EQ(CGDisplayIsBuiltin(7), 0);
  // No display in the layout has the number 42, and an unknown display answers as not built in.
  EXPECT_EQ(CGDisplayIsBuiltin(42), 0);
}

}  // namespace
