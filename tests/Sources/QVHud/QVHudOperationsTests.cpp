/*
 * Drives the HUD through its show and hide calls and reads the resulting windows, views, handlers
 * and event monitors back. A shown HUD hangs from an overlay, which hangs from the target window,
 * so many tests walk that chain from either end. Delays are stepped through the fixture's driver
 * instead of being waited out, and text sizes come from `measure` where layout matters. The
 * configuration and the monitor list are shared beyond a single HUD, so tests set the first
 * explicitly and compare the second with a count taken beforehand.
 */
#include "platform/appkit/EventMonitor.h"
#include "platform/appkit/NSProgressIndicator.h"
#include "tests/Sources/QVHud/HudFixture.h"
#include "tests/support/GeometryPrinting.h"

namespace QVHud {
namespace {

using platform::CGRectMake;
using platform::NSAppearance;
using std::chrono::milliseconds;

// The HUD's direct parent is the overlay, not the target. Hiding clears that link, so a test that
// needs the overlay afterwards has to fetch it first.
platform::NSWindow::Ref overlayOf(const QVHud& hud) { return hud.parentWindow(); }

TEST_F(HudTest, SuccessOverAWindowIsAChainClosedAfterItsDelay) {
  auto window = makeWindow();
  auto hud = QVHud::showSuccess("Saved", window, 1.0);
  auto overlay = overlayOf(*hud);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->parentWindow(), window);
  // Comparing whole vectors also proves that nothing else was attached at either level.
  EXPECT_EQ(window->childWindows(), std::vector<platform::NSWindow::Ref>{overlay});
  EXPECT_EQ(overlay->childWindows(), std::vector<platform::NSWindow::Ref>{hud});
  EXPECT_EQ(overlay->level(), platform::NSPopUpMenuWindowLevel);
  EXPECT_EQ(overlay->frame(), window->frame());
  EXPECT_EQ(overlay->styleMask(), platform::NSWindowStyleMaskBorderless);
  EXPECT_FALSE(overlay->isMovable());
  // Almost clear, but not zero: AppKit lets clicks fall through fully transparent areas, and
  // dragging needs the overlay to receive them.
  EXPECT_NEAR(overlay->backgroundColor()->alphaComponent(), 0.001, 1e-9);
  EXPECT_EQ(hud->level(), platform::NSPopUpMenuWindowLevel);
  EXPECT_TRUE(hud->isVisible());
  EXPECT_TRUE(window->isKeyWindow());  // the HUD takes no focus
  EXPECT_EQ(hud->customView()->frame().size, (platform::CGSize{40, 40}));
  EXPECT_EQ(hud->customView()->tag(), successImageTag);
  EXPECT_EQ(hud->textLabel()->stringValue(), "Saved");
  // Midpoints are compared instead of origins, so the check holds whatever size the text gives the
  // HUD.
  EXPECT_EQ(platform::CGRectGetMidX(hud->frame()), platform::CGRectGetMidX(window->frame()));
  EXPECT_EQ(platform::CGRectGetMidY(hud->frame()), platform::CGRectGetMidY(window->frame()));

  // The delay is in seconds: 1.0 keeps the HUD up at 999 ms and closes it at exactly 1000 ms.
  driver.advance(milliseconds(999));
  EXPECT_TRUE(hud->isVisible());
  driver.advance(milliseconds(1));
  EXPECT_FALSE(hud->isVisible());
  EXPECT_FALSE(overlay->isVisible());
  // Hiding undoes both links of the chain, so neither the target nor the overlay keeps a closed
  // child in its list.
  EXPECT_TRUE(window->childWindows().empty());
  EXPECT_TRUE(overlay->childWindows().empty());
  EXPECT_EQ(hud->parentWindow(), nullptr);
}

TEST_F(HudTest, DelaysZeroNegativeAndAbsent) {
  auto window = makeWindow();
  // A zero delay still goes through the queue: the HUD is visible when the call returns and hides
  // once pending work runs. A negative delay and a missing one both mean that no hide comes by
  // itself.
  auto now = QVHud::showText("now", window, 0.0);
  auto never = QVHud::showText("never", window, -1.0);
  auto absent = QVHud::showError("absent", window);
  EXPECT_TRUE(now->isVisible());
  driver.runUntilIdle();
  EXPECT_FALSE(now->isVisible());
  driver.advance(std::chrono::hours(24));
  EXPECT_TRUE(never->isVisible());
  EXPECT_TRUE(absent->isVisible());
}

TEST_F(HudTest, WithoutTargetOrKeyWindowNothingIsShownOrScheduled) {
  int handled = 0;
  // The zero delay and the counting handler would expose any hide that was scheduled anyway. The
  // caller still gets a HUD object, so the result needs no null check even when nothing could be
  // shown.
  auto hud = QVHud::showSuccess("lost", nullptr, 0.0, [&] { ++handled; });
  ASSERT_TRUE(hud);
  EXPECT_FALSE(hud->isVisible());
  EXPECT_EQ(hud->parentWindow(), nullptr);
  // The label stays empty and the handler unset: without a window the call stops before it stores
  // its arguments.
  EXPECT_EQ(hud->textLabel()->stringValue(), "");
  EXPECT_FALSE(hud->completionHandler());
  driver.advance(std::chrono::seconds(2));
  EXPECT_EQ(handled, 0);
  EXPECT_TRUE(driver.application().windows().empty());
  QVHud::hideHUDForWindow(nullptr);  // nothing to hide, nothing happens
}

TEST_F(HudTest, NoWindowMeansTheKeyWindow) {
  auto window = makeWindow();
  auto hud = QVHud::showLoading("wait", nullptr);
  EXPECT_EQ(overlayOf(*hud)->parentWindow(), window);
  // The cast doubles as the type check, giving null for any other kind of view; the assertion then
  // stops the test before the pointer is used.
  auto spinner = std::dynamic_pointer_cast<platform::NSProgressIndicator>(hud->customView());
  ASSERT_TRUE(spinner);
  EXPECT_EQ(spinner->style(), platform::NSProgressIndicatorStyle::Spinning);
  EXPECT_TRUE(spinner->isAnimating());
  // The size is asserted first because `front()` on an empty vector is undefined.
  ASSERT_EQ(spinner->contentFilters().size(), 1u);
  EXPECT_EQ(spinner->contentFilters().front()->name(), "CIColorClamp");
}

TEST_F(HudTest, HandlerRunsOnEveryHideAndCanBeCleared) {
  auto window = makeWindow();
  int handled = 0;
  // With no delay given, only the explicit hides below can run the handler.
  auto hud = QVHud::showText("twice", window, std::nullopt, [&] { ++handled; });
  QVHud::hideHUD(hud);
  // Hiding a HUD that is already hidden still runs the handler, so handlers have to tolerate
  // repeated calls.
  QVHud::hideHUD(hud);
  EXPECT_EQ(handled, 2);
  // Passing a null handler replaces the stored one before the hide finishes, so neither this hide
  // nor the next one counts and the total stays at 2.
  hud->hide(std::nullopt, nullptr);
  EXPECT_FALSE(hud->completionHandler());
  QVHud::hideHUD(hud);
  EXPECT_EQ(handled, 2);
}

TEST_F(HudTest, PendingHidesAreNotCancelled) {
  auto window = makeWindow();
  int handled = 0;
  auto hud = QVHud::showText("first", window, 1.0, [&] { ++handled; });
  // The second show replaces the handler but leaves the first hide scheduled. At 1 s that older
  // hide closes the HUD and runs the new handler, giving 10; at 2 s the second hide runs on the
  // closed HUD and gives 20. A total containing 1 would mean the first handler had survived.
  hud->showSuccess("second", 2.0, [&] { handled += 10; });
  driver.advance(std::chrono::seconds(1));
  EXPECT_FALSE(hud->isVisible());
  EXPECT_EQ(handled, 10);  // the handler is the one stored when the hide runs
  driver.advance(std::chrono::seconds(1));
  EXPECT_EQ(handled, 20);
}

TEST_F(HudTest, HideForWindowFindsEveryHudAtAnyDepth) {
  auto window = makeWindow();
  // A second HUD on the same window joins the first instead of replacing it; each gets an overlay
  // of its own.
  auto first = QVHud::showText("one", window);
  auto second = QVHud::showProgress(0.5f, std::nullopt, window);
  auto child = platform::NSWindow::make(CGRectMake(0, 0, 50, 50), platform::NSWindowStyleMaskBorderless);
  window->addChildWindow(child, platform::NSWindowAbove);
  auto deep = QVHud::showText("deep", child);
  // Two overlays and the plain child. The third HUD's overlay hangs from the child, one level
  // further down.
  ASSERT_EQ(window->childWindows().size(), 3u);
  // Null stands for the key window here, which is `window`; the search has to descend through
  // `child` to reach the deepest HUD.
  QVHud::hideHUDForWindow(nullptr);
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(second->isVisible());
  EXPECT_FALSE(deep->isVisible());
  // Only the overlays are detached. An ordinary child window is searched but left in place.
  EXPECT_EQ(window->childWindows(), std::vector<platform::NSWindow::Ref>{child});
}

TEST_F(HudTest, ClosingTheTargetTakesTheChainAlong) {
  auto window = makeWindow();
  auto hud = QVHud::showLoading("wait", window);
  auto overlay = overlayOf(*hud);
  // No hide call is made: closing the target alone has to bring down the overlay and the HUD. The
  // local references keep both objects alive so their state can still be read.
  window->close();
  EXPECT_FALSE(hud->isVisible());
  EXPECT_FALSE(overlay->isVisible());
}

TEST_F(HudTest, LayoutTable) {
  auto window = makeWindow();
  // Fixed text sizes keep the table independent of the fonts installed on the machine.
  measure("short", {100, 17});
  measure("wide", {260, 34});
  struct Case {
    std::string text;
    platform::CGSize view;  // zero: none
    platform::CGSize hud;
    platform::CGPoint labelOrigin;
  };
  // Margins and the gap between view and label are 20. For "short" with a 40 × 40 view the width
  // is 100 + 2 × 20 = 140 and the height 20 + 40 + 20 + 17 + 20 = 117, with the label at y = 20 +
  // 40 + 20 = 80. Without text the gap is dropped, so the view alone gives 80 × 80 and the empty
  // label sits at the centre, x = 40.
  for (const auto& [text, view, hud, labelOrigin] : std::vector<Case>{
           {"short", {0, 0}, {140, 57}, {20, 20}},
           {"", {40, 40}, {80, 80}, {40, 80}},
           {"wide", {0, 0}, {300, 74}, {20, 20}},
           {"short", {40, 40}, {140, 117}, {20, 80}},
           {"", {0, 0}, {40, 40}, {20, 20}},
       }) {
    auto custom = view.width > 0 ? std::make_shared<platform::NSView>(CGRectMake(0, 0, view.width, view.height)) : nullptr;
    auto shown = QVHud::showCustomView(custom, text, window);
    EXPECT_EQ(shown->frame().size, hud) << text;
    EXPECT_EQ(shown->hudView()->frame(), CGRectMake(0, 0, hud.width, hud.height)) << text;
    EXPECT_EQ(shown->textLabel()->frame().origin, labelOrigin) << text;
    if (custom) {
      // The view is centred across the HUD: in a width of 140 it starts at (140 - 40) / 2 = 50.
      EXPECT_EQ(custom->frame().origin, (platform::CGPoint{(hud.width - view.width) / 2, 20})) << text;
    }
    // The window is 400 × 300 at (100, 100). A 140 × 57 HUD therefore lands at (230, 221.5); the
    // half point is expected as it is, without rounding.
    EXPECT_EQ(shown->frame().origin, (platform::CGPoint{100 + (400 - hud.width) / 2, 100 + (300 - hud.height) / 2}));
    EXPECT_EQ(shown->hudView()->visualEffectView()->frame(), shown->hudView()->bounds());
    QVHud::hideHUD(shown);
  }
}

TEST_F(HudTest, InstanceUpdates) {
  auto window = makeWindow();
  measure("42%", {30, 17});
  auto hud = QVHud::showProgress(0.25f, std::nullopt, window);
  auto ring = std::dynamic_pointer_cast<QVHudProgressView>(hud->customView());
  ASSERT_TRUE(ring);
  // Without a text of its own the label shows the percentage; a given text, as with "Copying"
  // below, takes its place.
  EXPECT_EQ(hud->textLabel()->stringValue(), "25%");
  hud->showProgress(0.42f);
  EXPECT_EQ(hud->customView(), ring);  // in place
  EXPECT_EQ(ring->progressText(), "42%");
  EXPECT_EQ(hud->textLabel()->stringValue(), "42%");
  hud->showProgress(0.5f, "Copying");
  EXPECT_EQ(hud->textLabel()->stringValue(), "Copying");
  hud->showLoading("Still copying");
  // Loading reuses a ring that is already showing instead of swapping in a spinner.
  EXPECT_EQ(hud->customView(), ring);
  hud->showError("Failed");
  EXPECT_EQ(hud->customView()->tag(), errorImageTag);
  EXPECT_EQ(ring->superview(), nullptr);
  hud->showProgress(0.1f);
  auto fresh = std::dynamic_pointer_cast<QVHudProgressView>(hud->customView());
  ASSERT_TRUE(fresh);
  // `ring` still holds the old view, so the new one cannot share its address and the inequality
  // proves that a new ring was made.
  EXPECT_NE(fresh, ring);
  EXPECT_EQ(fresh->style(), hud->style());
  hud->showText("Done");
  EXPECT_EQ(hud->customView(), nullptr);
  EXPECT_EQ(hud->hudView()->subviews().size(), 2u);  // the effect view and the label
  QVHud::hideHUD(hud);
  hud->showText("hidden");  // changes the fields, lays out the label only
  EXPECT_EQ(hud->textLabel()->stringValue(), "hidden");
}

TEST_F(HudTest, StyleFromConfigurationAndApplication) {
  auto window = makeWindow();
  driver.application().setAppearance(NSAppearance(platform::NSAppearanceNameDarkAqua));
  auto automatic = QVHud::showSuccess("auto", window);
  // The automatic style contrasts with the application: a dark appearance gives a light HUD with
  // black text.
  EXPECT_EQ(automatic->style(), QVHudStyle::light);
  EXPECT_TRUE(automatic->textLabel()->textColor()->isEqual(*platform::NSColor::blackColor()));
  EXPECT_EQ(automatic->hudView()->visualEffectView()->appearance(), NSAppearance(platform::NSAppearanceNameVibrantLight));

  // An explicit style wins over the application's appearance and also reaches the ring made for
  // the HUD.
  QVHud::config().style = QVHudStyle::dark;
  auto dark = QVHud::showProgress(0.5f, std::nullopt, window);
  EXPECT_EQ(dark->style(), QVHudStyle::dark);
  EXPECT_TRUE(dark->textLabel()->textColor()->isEqual(*platform::NSColor::whiteColor()));
  auto ring = std::dynamic_pointer_cast<QVHudProgressView>(dark->customView());
  EXPECT_EQ(ring->style(), QVHudStyle::dark);

  // Recolouring keeps a mark or ring that is already there.
  auto mark = automatic->customView();
  auto markImage = std::dynamic_pointer_cast<platform::NSImageView>(mark)->image();
  automatic->setStyle(QVHudStyle::dark);
  EXPECT_TRUE(automatic->textLabel()->textColor()->isEqual(*platform::NSColor::whiteColor()));
  EXPECT_EQ(automatic->hudView()->style(), QVHudStyle::dark);
  EXPECT_EQ(std::dynamic_pointer_cast<platform::NSImageView>(mark)->image(), markImage);
  dark->setStyle(QVHudStyle::light);
  EXPECT_EQ(ring->style(), QVHudStyle::dark);

  // While this object lives the filter cannot be found. Loading must still show its spinner, just
  // without a tint.
  platform::ScopedFilterRemoval gone("CIColorClamp");
  auto untinted = QVHud::showLoading("plain", window);
  EXPECT_TRUE(std::dynamic_pointer_cast<platform::NSProgressIndicator>(untinted->customView())->contentFilters().empty());
}

TEST_F(HudTest, TheHudNeverTakesKeyOrMain) {
  // `make` builds the window and its view tree without showing anything, so the fixed properties
  // can be read without a target.
  auto hud = QVHud::make();
  // AppKit lets titled windows become key by default, so the HUD has to refuse explicitly to leave
  // focus with the target.
  EXPECT_FALSE(hud->canBecomeKeyWindow());
  EXPECT_FALSE(hud->canBecomeMainWindow());
  EXPECT_EQ(hud->styleMask(), platform::NSWindowStyleMaskTitled | platform::NSWindowStyleMaskFullSizeContentView);
  EXPECT_TRUE(hud->titlebarAppearsTransparent());
  // A HUD is used again after closing, by repeated hides and later updates, so closing must not
  // release it.
  EXPECT_FALSE(hud->isReleasedWhenClosed());
  EXPECT_EQ(hud->hudView()->superview(), hud->contentView());
  EXPECT_EQ(hud->textLabel()->superview(), hud->hudView());
  // With a margin of 20 on each side this limit makes 300 the widest HUD that text alone can
  // cause.
  EXPECT_EQ(hud->textLabel()->preferredMaxLayoutWidth(), 260);
  EXPECT_EQ(hud->textLabel()->maximumNumberOfLines(), 100);
  EXPECT_EQ(hud->textLabel()->font()->pointSize(), 16);
  EXPECT_EQ(hud->textLabel()->alignment(), platform::NSTextAlignment::Center);
}

// Dragging.

TEST_F(HudTest, DraggingInTheOverlayMovesTheTarget) {
  auto window = makeWindow();
  auto hud = QVHud::showLoading("drag me", window);
  auto overlay = overlayOf(*hud);
  // Over the overlay, away from the HUD: the nearly clear overlay takes it.
  platform::CGPoint start{110, 110};
  EXPECT_EQ(driver.windowAt(start), overlay);
  // The pointer moves by (30, -20), which takes the window's origin from (100, 100) to (130, 80).
  // The overlay and the HUD follow as its children.
  driver.dragFrom(start, {140, 90}, 3);
  EXPECT_EQ(window->frame(), CGRectMake(130, 80, 400, 300));
  EXPECT_EQ(overlay->frame(), window->frame());
  EXPECT_EQ(platform::CGRectGetMidX(hud->frame()), platform::CGRectGetMidX(window->frame()));

  window->setMovable(false);
  // The start point lies inside the moved window, so the drag does reach the overlay; it is the
  // target's own movable flag that stops it.
  driver.dragFrom({140, 90}, {200, 200});
  EXPECT_EQ(window->frame(), CGRectMake(130, 80, 400, 300));
}

TEST_F(HudTest, NoMonitorWhenNotMovableAndNoneAfterRelease) {
  auto before = platform::EventMonitor::monitorCount();
  QVHud::config().movable = false;
  // The setting is read when a HUD is made: switched off, no monitor is installed at all.
  EXPECT_EQ(QVHud::make()->monitor(), nullptr);
  EXPECT_EQ(platform::EventMonitor::monitorCount(), before);
  QVHud::config().movable = true;
  {
    auto hud = QVHud::make();
    EXPECT_TRUE(hud->monitor());
    EXPECT_EQ(platform::EventMonitor::monitorCount(), before + 1);
  }
  // Leaving the block drops the last reference. The count only returns to its start if the monitor
  // does not itself keep the HUD alive.
  EXPECT_EQ(platform::EventMonitor::monitorCount(), before);

  // A hidden HUD is no longer chained: dragging it moves nothing.
  auto window = makeWindow();
  auto hud = QVHud::showText("gone", window);
  QVHud::hideHUD(hud);
  platform::NSEvent drag;
  drag.type = platform::NSEventType::LeftMouseDragged;
  drag.window = hud;
  // Were the chain still in place, this would shift the window from x = 100 to 110.
  drag.deltaX = 10;
  // The event comes back unchanged, so the HUD's monitor passes drags on instead of swallowing
  // them.
  EXPECT_EQ(platform::EventMonitor::dispatchLocal(drag), drag);
  EXPECT_EQ(window->frame(), CGRectMake(100, 100, 400, 300));
}

TEST_F(HudTest, AHudLetGoDuringADragDispatchTakesItsMonitorAlong) {
  auto before = platform::EventMonitor::monitorCount();
  auto hud = QVHud::make();
  // A monitor installed after the HUD's lets the last holder go while the drag is dispatched.
  auto releaser = platform::EventMonitor::addLocalMonitorForEvents(
      platform::NSEventMaskFromType(platform::NSEventType::LeftMouseDragged),
      [&hud](const platform::NSEvent& event) -> std::optional<platform::NSEvent> {
        // `hud` is captured by reference, so this drops the test's own reference, the last one, in
        // the middle of the dispatch.
        hud.reset();
        return event;
      });
  platform::NSEvent drag;
  drag.type = platform::NSEventType::LeftMouseDragged;
  EXPECT_TRUE(platform::EventMonitor::dispatchLocal(drag));
  EXPECT_TRUE(platform::EventMonitor::dispatchLocal(drag));  // the HUD's monitor is gone, nothing breaks
  // The releaser counts as a monitor too and has to go before the comparison.
  platform::EventMonitor::removeMonitor(releaser);
  EXPECT_EQ(platform::EventMonitor::monitorCount(), before);
}

TEST_F(HudTest, AChildAddedAgainIsReorderedNotDoubled) {
  auto window = makeWindow();
  auto first = QVHud::showText("first", window);
  auto second = QVHud::showText("second", window);
  auto firstOverlay = overlayOf(*first);
  // Adding an existing child moves it to the end: {first, second} becomes {second, first}, still
  // with two entries.
  window->addChildWindow(firstOverlay, platform::NSWindowAbove);
  EXPECT_EQ(window->childWindows(), (std::vector<platform::NSWindow::Ref>{overlayOf(*second), firstOverlay}));
}

}  // namespace
}  // namespace QVHud
