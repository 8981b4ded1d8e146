/*
 * Exercises the view helpers for layer styling, subviews, tracking areas, window lookups, theme
 * callbacks and snapshots. The styling tests read the layer back after each call, and some first
 * set a pretended system version because the corner curve depends on it. The theme tests put a
 * view in a visible window and switch the appearance through the driver, collecting the values the
 * handler receives. The theme hook is process-wide state, so the fixture resets it after each
 * test.
 */
#include "Sources/NSView/ViewAppearance.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSTextField.h"
#include "platform/appkit/UIDriver.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using namespace platform;

class ViewAppearanceTest : public ::testing::Test {
 protected:
  // The theme exchange outlives a single view. Without this reset a later test could pass only
  // because an earlier one had installed the hook.
  void TearDown() override { NSView::resetThemeExchangeForTesting(); }
  testsupport::TemporaryRoot root;
};

TEST_F(ViewAppearanceTest, CornerRadiusMasksOnlyAboveZeroAndNeverResetsTheSmoothCurve) {
  struct Case {
    const char* version;
    CGFloat radius;
    bool smooth;
    bool masks;
    const std::string& curve;
  };
  // The continuous curve needs both a smooth request and system 10.15; on 10.14 the same request
  // stays circular. Radius 0 still creates the layer and clips the view, but leaves masksToBounds
  // off.
  for (const Case& c : {Case{"10.15", 8, true, true, kCACornerCurveContinuous},
                        Case{"10.14", 8, true, true, kCACornerCurveCircular},
                        Case{"10.15", 0, false, false, kCACornerCurveCircular}}) {
    // Must come before setCornerRadius, which picks the curve by the version in force at the call.
    testsupport::useSystemVersion(root, c.version);
    platform::NSView view;
    NSView::setCornerRadius(view, c.radius, c.smooth);
    SCOPED_TRACE(std::string(c.version) + " radius " + std::to_string(c.radius));
    // Fatal on failure, because the lines below dereference the layer.
    ASSERT_TRUE(view.layer());
    EXPECT_TRUE(view.clipsToBounds());
    EXPECT_EQ(view.layer()->masksToBounds(), c.masks);
    EXPECT_EQ(view.layer()->cornerRadius(), c.radius);
    EXPECT_TRUE(view.layer()->allowsEdgeAntialiasing());
    EXPECT_EQ(view.layer()->cornerCurve(), c.curve);
  }
  testsupport::useSystemVersion(root, "10.15");
  platform::NSView view;
  NSView::setCornerRadius(view, 8, true, kCALayerMinXMinYCorner);
  // This call asks for no smoothing and names no corners. Both the continuous curve and the single
  // masked corner of the call before survive it, so a caller cannot undo them this way.
  NSView::setCornerRadius(view, 4, false);
  EXPECT_EQ(view.layer()->cornerCurve(), kCACornerCurveContinuous);
  EXPECT_EQ(view.layer()->maskedCorners(), unsigned{kCALayerMinXMinYCorner});
}

TEST_F(ViewAppearanceTest, BackgroundColourAndBorderLiveOnTheLayer) {
  platform::NSView view;
  NSView::setBgColor(view, NSColor::colorWithRed(1, 0, 0, 1));
  ASSERT_TRUE(NSView::bgColor(view));
  EXPECT_EQ(NSView::bgColor(view)->cgColor(), (CGColor{1, 0, 0, 1}));
  // A null colour removes the layer itself, not just its background, so anything else kept on that
  // layer goes too.
  NSView::setBgColor(view, nullptr);
  EXPECT_FALSE(view.wantsLayer());
  EXPECT_EQ(view.layer(), nullptr);
  EXPECT_EQ(NSView::bgColor(view), nullptr);
  platform::NSView bare;
  EXPECT_EQ(NSView::bgColor(bare), nullptr);
  NSView::setBorder(bare, NSColor::colorWithRed(0, 0, 1, 1), 2, 6, false);
  EXPECT_EQ(bare.layer()->borderWidth(), 2);
  EXPECT_EQ(bare.layer()->borderColor(), (CGColor{0, 0, 1, 1}));
  EXPECT_EQ(bare.layer()->cornerRadius(), 6);
  // Unlike a null background, a null border colour clears only that property and keeps the layer.
  NSView::setBorderColor(bare, nullptr);
  EXPECT_FALSE(bare.layer()->borderColor());
  auto coloured = NSView::viewWithColor<NSButton>(NSColor::colorWithRed(0, 1, 0, 1));
  EXPECT_EQ(coloured->layer()->backgroundColor(), (CGColor{0, 1, 0, 1}));
}

TEST_F(ViewAppearanceTest, SubviewsGoByClassIncludingSubclassesAndNothingForNone) {
  auto owner = std::make_shared<platform::NSView>();
  platform::NSView& parent = *owner;
  auto button = std::make_shared<NSButton>();
  auto field = std::make_shared<NSTextField>();
  auto plain = std::make_shared<platform::NSView>();
  NSView::addSubviews(parent, {button, field, plain});
  // A null class means no class and removes nothing; it is not a wildcard.
  NSView::removeSubviews(parent, nullptr);
  EXPECT_EQ(parent.subviews().size(), 3u);
  // The class is named by its action table. Button and text field both derive from NSControl and
  // go, while the plain view stays.
  NSView::removeSubviews(parent, &NSControl::classActions());
  EXPECT_EQ(parent.subviews(), (std::vector<platform::NSView::Ref>{plain}));
  NSView::removeAllSubviews(parent);
  EXPECT_TRUE(parent.subviews().empty());
}

TEST_F(ViewAppearanceTest, TrackingUsesTheBoundsOfTheCallAndRemovalTakesEveryArea) {
  auto view = std::make_shared<platform::NSView>(CGRectMake(0, 0, 50, 40));
  auto area = NSView::addMouseTracking(*view, NSTrackingMouseEnteredAndExited | NSTrackingActiveAlways);
  // The area keeps the 50 by 40 bounds of the moment it was added; it does not follow the view as
  // it grows.
  view->setFrameSize({200, 100});
  EXPECT_EQ(area->rect(), CGRectMake(0, 0, 50, 40));
  EXPECT_EQ(area->owner(), view);
  NSView::addMouseTrackingArea(*view, CGRectMake(1, 2, 3, 4), NSTrackingMouseMoved, nullptr);
  // Takes both areas, the one covering the bounds and the one with its own rectangle.
  NSView::removeAllTrackingAreas(*view);
  EXPECT_TRUE(view->trackingAreas().empty());
}

TEST_F(ViewAppearanceTest, ControllersAndScreenAreNoneOutsideAWindow) {
  platform::NSView view;
  EXPECT_EQ(NSView::vc(view), nullptr);
  EXPECT_EQ(NSView::wc(view), nullptr);
  EXPECT_EQ(NSView::screen(view), nullptr);
  UIDriver driver;
  auto window = NSWindow::make(CGRectMake(0, 0, 100, 100), NSWindowStyleMaskBorderless);
  auto inside = std::make_shared<platform::NSView>();
  window->contentView()->addSubview(inside);
  EXPECT_EQ(NSView::screen(*inside), window->screen());
}

// Adds what a theme switch needs: a user in the temporary root, a private bus, a driver and a view
// inside an ordered-in window.
class ThemeHookTest : public ViewAppearanceTest {
 protected:
  void SetUp() override {
    root.addUser("ann", getuid());
    window->contentView()->addSubview(view);
    window->orderFront(nullptr);
  }
  // The handler captures the fixture and appends to calls, so one list shows both the order and
  // the number of calls.
  std::function<void(platform::NSView&, bool)> recording() {
    return [this](platform::NSView&, bool dark) { calls.push_back(dark); };
  }

  testsupport::PrivateBus bus;
  UIDriver driver;
  NSWindow::Ref window = NSWindow::make(CGRectMake(0, 0, 100, 100), NSWindowStyleMaskBorderless);
  platform::NSView::Ref view = std::make_shared<platform::NSView>(CGRectMake(0, 0, 10, 10));
  std::vector<bool> calls;
};

TEST_F(ThemeHookTest, TheHandlerRunsAtOnceAndOnEverySwitch) {
  NSView::setThemeChangedHandler(*view, recording());
  driver.setSystemAppearanceDark(true);
  // Setting the application's own appearance to Aqua overrides the dark system, hence the final
  // false.
  driver.application().setAppearance(NSAppearance(NSAppearanceNameAqua));
  EXPECT_EQ(calls, (std::vector<bool>{false, true, false}));
  NSView::setThemeChangedHandler(*view, nullptr);
  EXPECT_EQ(NSView::themeChangedHandler(*view), nullptr);
  driver.setSystemAppearanceDark(false);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ThemeHookTest, NoneFirstStillExchangesForEveryView) {
  platform::NSView other;
  // Even a null handler installs the hook, and it does so for the whole class: the sibling, set up
  // later, is notified as well.
  NSView::setThemeChangedHandler(other, nullptr);
  auto sibling = std::make_shared<platform::NSView>();
  window->contentView()->addSubview(sibling);
  NSView::setThemeChangedHandler(*sibling, recording());
  driver.setSystemAppearanceDark(true);
  EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

TEST_F(ThemeHookTest, AnOverrideThatSkipsTheBaseGetsOnlyTheImmediateCall) {
  struct Silent : platform::NSView {
    // Leaves out the base call on purpose. The hook sits in the base method, so a switch never
    // reaches the handler, and only the call made on setting it is recorded.
    void viewDidChangeEffectiveAppearance() override {}
  };
  auto silent = std::make_shared<Silent>();
  window->contentView()->addSubview(silent);
  NSView::setThemeChangedHandler(*silent, recording());
  driver.setSystemAppearanceDark(true);
  EXPECT_EQ(calls, (std::vector<bool>{false}));
}

}  // namespace

namespace {

using namespace platform;

TEST(ViewPixelsTest, TheThumbOfABlueViewIsBlueAtTheScreensScale) {
  auto view = std::make_shared<platform::NSView>(CGRectMake(0, 0, 30, 20));
  NSView::setBgColor(*view, NSColor::colorWithRed(0, 0, 1, 1));
  auto thumb = NSView::thumbImage(*view);
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->size(), (CGSize{30, 20}));
  auto rep = thumb->representations().front();
  // 30 points give 60 pixels at a scale of 2, so (30, 20) below is the centre of the image.
  EXPECT_EQ(rep->cgImage()->width(), 60);
  EXPECT_EQ(rep->colorAtX(30, 20)->cgColor(), (CGColor{0, 0, 1, 1}));
  platform::NSView empty;
  // A view of zero size has no image, and the result is null rather than an empty picture.
  EXPECT_EQ(NSView::thumbImage(empty), nullptr);
}

TEST(ViewPixelsTest, ASmoothCornerOfRadiusTenLeavesTheCornerPixelClear) {
  testsupport::TemporaryRoot root;
  testsupport::useSystemVersion(root, "10.15");
  auto view = std::make_shared<platform::NSView>(CGRectMake(0, 0, 40, 40));
  NSView::setBgColor(*view, NSColor::colorWithRed(1, 0, 0, 1));
  NSView::setCornerRadius(*view, 10, true);
  auto rep = NSView::thumbImage(*view)->representations().front();
  // The corner pixel lies outside the rounded shape and must be fully transparent, while (40, 40)
  // is well inside and keeps the red.
  EXPECT_EQ(rep->colorAtX(0, 0)->cgColor().alpha, 0);
  EXPECT_EQ(rep->colorAtX(40, 40)->cgColor(), (CGColor{1, 0, 0, 1}));
}

}  // namespace
