/*
 * Checks a window button from two sides: what it draws, and how it behaves inside a window. The
 * drawing tests need no window: they give a button a frame and a state, let it draw into a
 * recording context, and read the gradient, rim and symbol back from the recorded operations. The
 * window tests share a fixture whose window is already key before a button joins it, and use a
 * simulated pointer and key changes to reach the button. The last tests watch its notification
 * registrations and weak pointers, to see that neither button nor window is kept alive.
 */
#include "Sources/QVWindowButton/QVWindowButton.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <variant>

#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/UIDriver.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using QVWindowButton::QVWindowButtonType;
using platform::CGPoint;
namespace cgop = platform::cgop;

using RGB = std::array<int, 3>;

// Rounds instead of truncating: a component stored as 95/255 can come back as 94.999… after the
// multiplication, and a plain cast would make it 94.
RGB rgbOf(const platform::CGColor& color) {
  return {static_cast<int>(std::lround(color.red * 255)), static_cast<int>(std::lround(color.green * 255)),
          static_cast<int>(std::lround(color.blue * 255))};
}

// What one drawing pass recorded: the disc's gradient and rim, and the symbol's paths and colour.
struct Drawing {
  // Kept in drawing order. The queries below preserve that order, and the tests depend on it when
  // they take the first stroke colour as the rim and path 0 as the disc.
  std::vector<platform::CGContextOperation> operations;

  // Returns copies, so the result may outlive the Drawing, as in `draw(*close).paths()`.
  std::vector<cgop::DrawPath> paths() const {
    std::vector<cgop::DrawPath> found;
    for (const auto& operation : operations)
      if (auto* path = std::get_if<cgop::DrawPath>(&operation)) found.push_back(*path);
    return found;
  }
  // Unlike paths(), this refers into `operations`, so the Drawing must stay in a variable while
  // the result is used. Without a gradient there is nothing to refer to, and the exception fails
  // the test.
  const cgop::DrawRadialGradient& gradient() const {
    for (const auto& operation : operations)
      if (auto* gradient = std::get_if<cgop::DrawRadialGradient>(&operation)) return *gradient;
    throw std::runtime_error("no gradient");
  }
  std::vector<RGB> strokeColors() const {
    std::vector<RGB> found;
    for (const auto& operation : operations)
      if (auto* color = std::get_if<cgop::SetStrokeColor>(&operation)) found.push_back(rgbOf(color->color));
    return found;
  }
  std::vector<bool> antialiasSwitches() const {
    std::vector<bool> found;
    for (const auto& operation : operations)
      if (auto* aa = std::get_if<cgop::SetShouldAntialias>(&operation)) found.push_back(aa->antialias);
    return found;
  }
};

// Calls draw() directly, so no window or display pass is involved. The inner scope makes the
// recording context current only for that call; the operations are read after it has ended.
Drawing draw(QVWindowButton::QVWindowButton& button) {
  auto context = platform::CGContext::recording(button.bounds().size);
  {
    platform::ScopedGraphicsContext current(platform::NSGraphicsContext::graphicsContextWithCGContext(context, false));
    button.draw(button.bounds());
  }
  return {context->operations()};
}

// A button without a window, so its active, hover and full-screen states are just what the test
// sets. The default side is the one that place() uses too.
QVWindowButton::QVWindowButton::Ref buttonOfSide(QVWindowButtonType type, double side = 14.5) {
  auto button = QVWindowButton::QVWindowButton::make(type);
  button->setFrame(platform::CGRectMake(0, 0, side, side));
  return button;
}

// Tests both ends of the range and just past it. Masking to two bits would turn 4 into 0 and 255
// into 3, so these two inputs also show that nothing is wrapped into a valid type.
TEST(QVWindowButtonType, BuildsFromTheRawValuesZeroToThreeOnly) {
  EXPECT_EQ(QVWindowButton::windowButtonTypeFromRawValue(0), QVWindowButtonType::close);
  EXPECT_EQ(QVWindowButton::windowButtonTypeFromRawValue(3), QVWindowButtonType::exitFullScreen);
  EXPECT_EQ(QVWindowButton::windowButtonTypeFromRawValue(4), std::nullopt);
  EXPECT_EQ(QVWindowButton::windowButtonTypeFromRawValue(255), std::nullopt);
}

// Hover alone brings colour and symbol to an inactive button, while being active brings the colour
// only. Full screen overrides both for the minimise button, which gets a grey of its own and no
// symbol; the full-screen button stays green there.
TEST(QVWindowButton, TheLookFollowsTypeKeyHoverAndFullScreen) {
  struct Case {
    QVWindowButtonType type;
    bool active, hover, fullScreen;
    RGB start, end, rim;
    // Paths beyond the rim: one for a stroked cross or bar, two for the filled triangles, zero
    // without a symbol.
    std::size_t symbolPaths;
  };
  // The look of a button that is neither active nor hovered, the same for the close and exit
  // types.
  const RGB grey{79, 83, 79}, greyEnd{75, 79, 75}, greyRim{65, 65, 65};
  const Case cases[] = {
      {QVWindowButtonType::close, true, false, false, {255, 95, 86}, {255, 99, 91}, {226, 62, 55}, 0},
      {QVWindowButtonType::close, false, false, false, grey, greyEnd, greyRim, 0},
      {QVWindowButtonType::close, false, true, false, {255, 95, 86}, {255, 99, 91}, {226, 62, 55}, 1},
      {QVWindowButtonType::minimize, true, true, false, {255, 189, 46}, {255, 197, 47}, {223, 157, 24}, 1},
      {QVWindowButtonType::minimize, true, true, true, {94, 98, 94}, {90, 94, 90}, {80, 80, 80}, 0},
      {QVWindowButtonType::minimize, false, false, true, {94, 98, 94}, {90, 94, 90}, {80, 80, 80}, 0},
      {QVWindowButtonType::fullScreen, true, true, true, {39, 201, 63}, {39, 208, 65}, {46, 176, 60}, 2},
      {QVWindowButtonType::exitFullScreen, false, true, false, {39, 201, 63}, {39, 208, 65}, {46, 176, 60}, 2},
      {QVWindowButtonType::exitFullScreen, false, false, false, grey, greyEnd, greyRim, 0},
  };
  for (const auto& c : cases) {
    auto button = buttonOfSide(c.type);
    button->setIsActive(c.active);
    button->setIsHover(c.hover);
    button->setIsWindowFullScreen(c.fullScreen);
    auto drawing = draw(*button);
    const auto& stops = drawing.gradient().gradient.stops();
    // Stops the test here, since both stops are indexed below.
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(rgbOf(stops[0].color), c.start) << static_cast<int>(c.type) << c.active << c.hover << c.fullScreen;
    EXPECT_EQ(rgbOf(stops[1].color), c.end);
    ASSERT_FALSE(drawing.strokeColors().empty());
    // The rim is stroked before the symbol, so its colour is the first one set; a symbol may add
    // others after it.
    EXPECT_EQ(drawing.strokeColors().front(), c.rim);
    // The disc's rim, then one path per filled triangle or the stroked symbol.
    EXPECT_EQ(drawing.paths().size(), 1 + c.symbolPaths);
  }
}

// The expected places scale with the side of 14.5. The disc is inset by 0.5 on both sides, which
// leaves 13.5. The cross runs from 0.3 to 0.7 of the side, 4.35 to 10.15, and the bar from a
// quarter to three quarters, 3.625 to 10.875, at half height, 7.25.
TEST(QVWindowButton, AFourteenAndAHalfPointButtonDrawsItsDiscAndSymbolsAtTheirPlaces) {
  auto close = buttonOfSide(QVWindowButtonType::close);
  close->setIsHover(true);
  auto paths = draw(*close).paths();
  ASSERT_EQ(paths.size(), 2u);
  auto disc = paths[0].path.boundingBox();
  EXPECT_NEAR(disc.origin.x, 0.5, 1e-9);
  EXPECT_NEAR(disc.size.width, 13.5, 1e-9);
  EXPECT_EQ(paths[0].mode, platform::CGPathDrawingMode::stroke);
  const auto& cross = paths[1].path.elements();
  ASSERT_EQ(cross.size(), 4u);
  // Start and end of the first diagonal, then start and end of the second.
  const CGPoint expected[] = {{4.35, 4.35}, {10.15, 10.15}, {10.15, 4.35}, {4.35, 10.15}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(cross[i].points[0].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(cross[i].points[0].y, expected[i].y, 1e-9) << i;
  }

  auto minimize = buttonOfSide(QVWindowButtonType::minimize);
  minimize->setIsHover(true);
  auto drawing = draw(*minimize);
  // Smoothing goes off once and comes back on, so nothing drawn later inherits the switched-off
  // state.
  EXPECT_EQ(drawing.antialiasSwitches(), (std::vector<bool>{false, true}));
  // Held in a variable because `bar` refers into it.
  auto barPaths = drawing.paths();
  ASSERT_EQ(barPaths.size(), 2u);
  const auto& bar = barPaths[1].path.elements();
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_NEAR(bar[0].points[0].x, 3.625, 1e-9);
  EXPECT_NEAR(bar[1].points[0].x, 10.875, 1e-9);
  EXPECT_NEAR(bar[1].points[0].y, 7.25, 1e-9);

  for (auto type : {QVWindowButtonType::fullScreen, QVWindowButtonType::exitFullScreen}) {
    auto button = buttonOfSide(type);
    button->setIsHover(true);
    auto triangles = draw(*button).paths();
    // The rim and two fills, the same count as the table's 1 + 2.
    ASSERT_EQ(triangles.size(), 3u);
    EXPECT_EQ(triangles[1].mode, platform::CGPathDrawingMode::fill);
    // The second fill holds both triangles of the one path.
    EXPECT_GT(triangles[2].path.elements().size(), triangles[1].path.elements().size());
  }
}

// The window starts at (100, 100), so the screen point (10, 10) that the tests move or release at
// lies outside it.
class QVWindowButtonInWindow : public testing::Test {
 protected:
  QVWindowButtonInWindow() {
    window = platform::NSWindow::make(platform::CGRectMake(100, 100, 200, 100),
                                      platform::NSWindowStyleMaskTitled | platform::NSWindowStyleMaskClosable |
                                          platform::NSWindowStyleMaskMiniaturizable);
    // Key before any button exists: a button placed later has missed this notification.
    window->makeKeyAndOrderFront(nullptr);
  }

  // Puts the button into the window and brings its tracking areas up to date, so that pointer
  // moves reach it. The frame is fixed, so two buttons placed in one window overlap; tests with
  // two of them must not rely on the pointer.
  QVWindowButton::QVWindowButton::Ref place(QVWindowButtonType type) {
    auto button = QVWindowButton::QVWindowButton::make(type);
    button->setFrame(platform::CGRectMake(20, 20, 14.5, 14.5));
    window->contentView()->addSubview(button);
    window->layoutIfNeeded();
    button->updateTrackingAreasIfNeeded();
    return button;
  }

  // Declared before the window, so it is still there when the window is destroyed.
  platform::UIDriver driver;
  platform::NSWindow::Ref window;
};

// Joining a key window does not make the button active. Losing key status leaves it inactive, and
// only the window becoming key again switches it on.
TEST_F(QVWindowButtonInWindow, StaysInactiveInAKeyWindowUntilTheNextKeyNotification) {
  auto button = place(QVWindowButtonType::close);
  EXPECT_FALSE(button->isActive());
  auto other = platform::NSWindow::make(platform::CGRectMake(400, 100, 100, 100), platform::NSWindowStyleMaskTitled);
  driver.makeKey(*other);
  EXPECT_FALSE(button->isActive());
  driver.makeKey(*window);
  EXPECT_TRUE(button->isActive());
}

TEST_F(QVWindowButtonInWindow, FullScreenDisablesAndEnablesTheMinimiseButtonOnly) {
  auto minimize = place(QVWindowButtonType::minimize);
  auto close = place(QVWindowButtonType::close);
  window->toggleFullScreen(nullptr);
  EXPECT_TRUE(minimize->isWindowFullScreen());
  EXPECT_FALSE(minimize->isEnabled());
  EXPECT_TRUE(close->isEnabled());
  window->toggleFullScreen(nullptr);
  EXPECT_FALSE(minimize->isWindowFullScreen());
  EXPECT_TRUE(minimize->isEnabled());
}

TEST_F(QVWindowButtonInWindow, HoverFollowsThePointerUntilTheTypeIsAssignedOrHoverIgnored) {
  auto button = place(QVWindowButtonType::close);
  driver.moveMouse(*button);
  EXPECT_TRUE(button->isHover());
  // Assigning the type clears the hover even when the type is the same and the pointer has not
  // moved.
  button->setButtonType(QVWindowButtonType::close);
  EXPECT_FALSE(button->isHover());
  button->setIgnoreMouseHover(true);
  EXPECT_TRUE(button->trackingAreas().empty());
  // The pointer still rests on the button, so it leaves first; otherwise the next move would be no
  // new entry and would prove nothing.
  driver.moveMouse(platform::CGPoint{10, 10});
  driver.moveMouse(*button);
  EXPECT_FALSE(button->isHover());
}

// Counts what the button sends.
class ActionCounter : public platform::NSControl {
 public:
  QV_ACTION_CLASS(ActionCounter, platform::NSControl)
  ActionCounter() {
    // A static local is initialised once, so the action is registered once however many counters
    // are made.
    static const bool registered = [] {
      classActions().addAction(platform::NSSelectorFromString("count:"),
                               [](platform::Object& receiver, const platform::ObjectRef&) {
                                 ++static_cast<ActionCounter&>(receiver).count;
                               });
      return true;
    }();
    (void)registered;
  }
  int count = 0;
};

TEST_F(QVWindowButtonInWindow, AReleaseOutsideStillSendsButADisabledButtonNeitherFocusesNorSends) {
  auto button = place(QVWindowButtonType::close);
  auto counter = std::make_shared<ActionCounter>();
  button->setTarget(counter);
  button->setAction(platform::NSSelectorFromString("count:"));
  driver.press(platform::UIDriver::screenPoint(*button));
  EXPECT_EQ(window->firstResponder(), button);
  driver.release(platform::CGPoint{10, 10});
  EXPECT_EQ(counter->count, 1);

  // The press above left the button as first responder. Without clearing that, the last check
  // could not tell whether the click on the disabled button had focused it.
  window->makeFirstResponder(nullptr);
  button->setEnabled(false);
  driver.click(*button);
  EXPECT_EQ(counter->count, 1);
  EXPECT_NE(window->firstResponder(), button);
}

// The button observes only while it is in a window. Adding it a second time gives four
// registrations again, not eight, so removal and attachment balance.
TEST_F(QVWindowButtonInWindow, LeavesNoRegistrationAfterRemovalOrRelease) {
  auto& centre = platform::NotificationCenter::defaultCenter();
  auto button = place(QVWindowButtonType::close);
  EXPECT_EQ(centre.registrationCount(*button), 4u);
  button->removeFromSuperview();
  EXPECT_EQ(centre.registrationCount(*button), 0u);
  window->contentView()->addSubview(button);
  EXPECT_EQ(centre.registrationCount(*button), 4u);
  std::weak_ptr<QVWindowButton::QVWindowButton> watched = button;
  // The superview holds a reference as well, so both it and the local one must go before the weak
  // pointer can expire.
  button->removeFromSuperview();
  button.reset();
  EXPECT_TRUE(watched.expired());
}

// The returned buttons are dropped at once, leaving them to the window's view tree. A strong
// reference from their observations back to the window would close a cycle and keep `watched`
// alive.
TEST_F(QVWindowButtonInWindow, AClosedWindowWithButtonsGoes) {
  place(QVWindowButtonType::close);
  place(QVWindowButtonType::minimize);
  std::weak_ptr<platform::NSWindow> watched = window;
  window->close();
  window.reset();
  EXPECT_TRUE(watched.expired()) << "the buttons' window observations keep it";
}

}  // namespace
