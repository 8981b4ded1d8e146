#include "platform/appkit/NSWindow.h"

#include <gtest/gtest.h>

#include "platform/appkit/NSBeep.h"
#include "platform/appkit/UIDriver.h"
#include "tests/support/GeometryPrinting.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::CGRectMake;
using platform::NSWindow;

constexpr auto titled = platform::NSWindowStyleMaskTitled | platform::NSWindowStyleMaskClosable;

TEST(NSWindow, ATitleBarAddsTwentyEightPointsUnlessTheContentFillsTheFrame) {
  platform::UIDriver driver;
  struct Case {
    platform::NSWindowStyleMask style;
    platform::CGRect frame;
    platform::CGRect contentView;
    bool buttons;
  };
  // The title bar is added on top of the requested content, 200 + 28 = 228, and the origin stays
  // put. With full-size content the frame keeps the requested 200 and the content view fills it,
  // yet the buttons are still there.
  const Case cases[] = {
      {titled, CGRectMake(10, 20, 300, 228), CGRectMake(0, 0, 300, 200), true},
      {titled | platform::NSWindowStyleMaskFullSizeContentView, CGRectMake(10, 20, 300, 200), CGRectMake(0, 0, 300, 200), true},
      {platform::NSWindowStyleMaskBorderless, CGRectMake(10, 20, 300, 200), CGRectMake(0, 0, 300, 200), false},
  };
  for (const auto& c : cases) {
    auto window = NSWindow::make(CGRectMake(10, 20, 300, 200), c.style);
    EXPECT_EQ(window->frame(), c.frame);
    EXPECT_EQ(window->contentView()->frame(), c.contentView);
    EXPECT_EQ(window->contentView()->window(), window);
    for (auto which : {platform::NSWindowButton::Close, platform::NSWindowButton::Miniaturize, platform::NSWindowButton::Zoom})
      EXPECT_EQ(window->standardWindowButton(which) != nullptr, c.buttons);
  }
}

TEST(NSWindow, ChildWindowsMoveAndCloseWithTheirParentAndHoldItWeakly) {
  platform::UIDriver driver;
  auto parent = NSWindow::make(CGRectMake(100, 100, 200, 200), titled);
  auto above = NSWindow::make(CGRectMake(120, 120, 50, 50), platform::NSWindowStyleMaskBorderless);
  auto below = NSWindow::make(CGRectMake(130, 130, 50, 50), platform::NSWindowStyleMaskBorderless);
  parent->makeKeyAndOrderFront(nullptr);
  parent->addChildWindow(above, platform::NSWindowAbove);
  parent->addChildWindow(below, platform::NSWindowBelow);
  // The list runs from front to back. The children were never ordered in themselves; joining a
  // visible parent places them around it.
  EXPECT_EQ(driver.application().orderedWindows(), (std::vector<NSWindow::Ref>{above, parent, below}));
  EXPECT_EQ(above->parentWindow(), parent);

  struct Move {
    const char* what;
    std::function<void()> move;
    platform::CGPoint parent, above, below;
  };
  // Children shift by the change of the parent's origin: from (100, 100) to (200, 150) is +100 and
  // +50, so above goes from (120, 120) to (220, 170). A new size alone moves nothing. The lambdas
  // capture parent by reference and hold no ownership, so parent.reset() further down can still
  // free the window.
  const Move moves[] = {
      {"origin", [&] { parent->setFrameOrigin({200, 150}); }, {200, 150}, {220, 170}, {230, 180}},
      {"frame", [&] { parent->setFrame(CGRectMake(0, 0, 400, 400), true); }, {0, 0}, {20, 20}, {30, 30}},
      {"resize only", [&] { parent->setContentSize({50, 50}); }, {0, 0}, {20, 20}, {30, 30}},
  };
  for (const auto& m : moves) {
    m.move();
    EXPECT_EQ(parent->frame().origin, m.parent) << m.what;
    EXPECT_EQ(above->frame().origin, m.above) << m.what;
    EXPECT_EQ(below->frame().origin, m.below) << m.what;
  }

  std::weak_ptr<NSWindow> watchedParent = parent;
  std::weak_ptr<NSWindow> watchedChild = above;
  parent->close();
  EXPECT_FALSE(above->isVisible());
  EXPECT_FALSE(below->isVisible());
  // Closing takes the windows off the application's list, which leaves the local pointers as their
  // owners.
  EXPECT_TRUE(driver.application().windows().empty());
  parent.reset();
  // above is still alive and was a child of this window, so the child's link to its parent cannot
  // be an owning one.
  EXPECT_TRUE(watchedParent.expired());
  EXPECT_EQ(above->parentWindow(), nullptr);
  above.reset();
  EXPECT_TRUE(watchedChild.expired());
}

TEST(NSWindow, AChildThatClosesAsItsParentGoesOutLeavesNoOtherChildOnScreen) {
  platform::UIDriver driver;
  struct ClosingOnResignKey : platform::NSWindowDelegate {
    NSWindow* window = nullptr;
    void windowDidResignKey(const platform::Notification&) override { window->close(); }
  };
  auto parent = NSWindow::make(CGRectMake(100, 100, 200, 200), titled);
  auto popover = NSWindow::make(CGRectMake(120, 120, 50, 50), titled);
  auto badge = NSWindow::make(CGRectMake(130, 130, 50, 50), platform::NSWindowStyleMaskBorderless);
  auto closing = std::make_shared<ClosingOnResignKey>();
  closing->window = popover.get();
  popover->setDelegate(closing);
  parent->makeKeyAndOrderFront(nullptr);
  parent->addChildWindow(popover, platform::NSWindowAbove);
  parent->addChildWindow(badge, platform::NSWindowAbove);
  popover->makeKeyWindow();
  parent->orderOut(nullptr);
  EXPECT_FALSE(popover->isVisible());
  EXPECT_FALSE(badge->isVisible());
  EXPECT_EQ(parent->childWindows(), std::vector<NSWindow::Ref>{badge});
}

TEST(NSWindow, TheApplicationHoldsAnOpenWindowUntilItClosesAndTracksKeyAndMain) {
  platform::UIDriver driver;
  std::vector<std::string> posted;
  // No name and an empty object subscribe to every notification; the prefix test then keeps only
  // those of windows.
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      std::nullopt, platform::Value(), [&](const platform::Notification& n) {
        if (n.name.rfind("NSWindow", 0) == 0) posted.push_back(n.name);
      });
  std::weak_ptr<NSWindow> first;
  {
    auto window = NSWindow::make(CGRectMake(0, 0, 100, 100), titled);
    window->makeKeyAndOrderFront(nullptr);
    first = window;
  }
  // The only local owner went with the block above, so the application must be holding the open
  // window.
  ASSERT_FALSE(first.expired());
  EXPECT_EQ(driver.application().keyWindow(), first.lock());
  EXPECT_EQ(driver.application().mainWindow(), first.lock());
  auto second = NSWindow::make(CGRectMake(2000, 0, 100, 100), titled);
  second->makeKeyAndOrderFront(nullptr);
  EXPECT_FALSE(first.lock()->isKeyWindow());
  EXPECT_TRUE(second->isKeyWindow());
  first.lock()->performClose(nullptr);
  // lock() gives temporaries that end with their statement, so none of the checks above keeps the
  // window alive.
  EXPECT_TRUE(first.expired());
  // The first two come from opening the first window. Opening the second makes the first give up
  // key before the second takes it, then the same for main. The first window is neither when it
  // closes, so nothing but the closing notice is posted.
  EXPECT_EQ(posted, (std::vector<std::string>{
                        "NSWindowDidBecomeKeyNotification", "NSWindowDidBecomeMainNotification",
                        "NSWindowDidResignKeyNotification", "NSWindowDidBecomeKeyNotification",
                        "NSWindowDidResignMainNotification", "NSWindowDidBecomeMainNotification",
                        "NSWindowWillCloseNotification"}));
  // The observer writes to the local vector posted, so it has to go before the vector does.
  platform::NotificationCenter::defaultCenter().removeObserver(*token);
}

TEST(NSWindow, TheMainScreenFollowsTheKeyWindow) {
  platform::UIDriver driver;
  auto left = platform::builtInDisplayLayout().front();
  auto right = left;
  right.displayID = 2;
  right.frame = CGRectMake(1440, 0, 1920, 1080);
  // right began as a copy of left. Without this reset it would keep the visible frame of the other
  // display.
  right.visibleFrame.reset();
  platform::ScopedScreens screens({left, right});
  EXPECT_EQ(platform::NSScreen::mainScreen()->displayID(), 1u);
  auto window = NSWindow::make(CGRectMake(1500, 100, 300, 200), titled);
  window->makeKeyAndOrderFront(nullptr);
  // The window starts at x 1500, on the second display, which begins at 1440. Once it is key, its
  // display is the main one; after it closes, the first display is main again.
  EXPECT_EQ(platform::NSScreen::mainScreen()->displayID(), 2u);
  window->close();
  EXPECT_EQ(platform::NSScreen::mainScreen()->displayID(), 1u);
}

TEST(NSWindow, AFirstResponderTakenOutOfTheWindowHearsNoMoreKeys) {
  platform::UIDriver driver;
  struct Typing : platform::NSView {
    using NSView::NSView;
    bool acceptsFirstResponder() const override { return true; }
    bool resignFirstResponder() override {
      ++resigned;
      return true;
    }
    void keyDown(const platform::NSEvent&) override { ++keys; }
    int keys = 0, resigned = 0;
  };
  auto window = NSWindow::make(CGRectMake(0, 0, 200, 100), titled);
  auto panel = std::make_shared<platform::NSView>(CGRectMake(0, 0, 100, 50));
  auto typing = std::make_shared<Typing>(CGRectMake(0, 0, 50, 20));
  panel->addSubview(typing);
  window->contentView()->addSubview(panel);
  driver.makeKey(*window);
  ASSERT_TRUE(window->makeFirstResponder(typing));
  panel->removeFromSuperview();
  EXPECT_EQ(typing->resigned, 1);
  EXPECT_EQ(window->firstResponder(), window);
  driver.type("a");
  EXPECT_EQ(typing->keys, 0);
}

TEST(NSWindow, FirstResponderChangesAskBothSides) {
  platform::UIDriver driver;
  // The two flags let the test make either side refuse: the view losing the status or the view
  // offered it.
  struct Responder : platform::NSView {
    bool accepts = true, resigns = true;
    bool acceptsFirstResponder() const override { return accepts; }
    bool resignFirstResponder() override { return resigns; }
  };
  auto window = NSWindow::make(CGRectMake(0, 0, 100, 100), titled);
  auto a = std::make_shared<Responder>(), b = std::make_shared<Responder>();
  window->contentView()->addSubview(a);
  window->contentView()->addSubview(b);
  // With no view chosen, the window is its own first responder, and passing null returns to that
  // state.
  EXPECT_EQ(window->firstResponder(), window);
  EXPECT_TRUE(window->makeFirstResponder(a));
  a->resigns = false;
  EXPECT_FALSE(window->makeFirstResponder(b));
  EXPECT_EQ(window->firstResponder(), a);
  // Needed for the rest of the test: a refusal from a would hide the one from b and would also
  // block the final change to null.
  a->resigns = true;
  b->accepts = false;
  EXPECT_FALSE(window->makeFirstResponder(b));
  EXPECT_TRUE(window->makeFirstResponder(nullptr));
  EXPECT_EQ(window->firstResponder(), window);
}

TEST(NSWindow, ModalRunsAndSheetsTakeTheDriversAnswers) {
  platform::UIDriver driver;
  auto window = NSWindow::make(CGRectMake(0, 0, 300, 200), titled);
  // With no answer queued the run ends at once with Abort instead of waiting. An answer queued
  // beforehand is taken by the next run.
  EXPECT_EQ(driver.application().runModalForWindow(window), platform::NSModalResponseAbort);
  driver.answerModal(platform::NSModalResponseOK);
  EXPECT_EQ(driver.application().runModalForWindow(window), platform::NSModalResponseOK);
  // The aborted run counts as well.
  EXPECT_EQ(driver.application().modalRunCount(), 2u);
  EXPECT_EQ(driver.application().modalWindow(), nullptr);

  auto sheet = NSWindow::make(CGRectMake(0, 0, 100, 50), titled);
  std::optional<platform::NSModalResponse> answer;
  window->makeKeyAndOrderFront(nullptr);
  window->beginSheet(sheet, [&](platform::NSModalResponse response) { answer = response; });
  EXPECT_EQ(sheet->sheetParent(), window);
  EXPECT_TRUE(sheet->isKeyWindow());
  // The completion handler has run by the time this returns, as the check of answer on the next
  // line needs.
  EXPECT_TRUE(driver.answerSheet(*window, platform::NSModalResponseCancel));
  EXPECT_EQ(answer, platform::NSModalResponseCancel);
  EXPECT_EQ(window->attachedSheet(), nullptr);
  // The sheet is gone, so there is nothing left to answer.
  EXPECT_FALSE(driver.answerSheet(*window, platform::NSModalResponseOK));
}

}  // namespace

namespace {

TEST(NSWindow, TheStandardButtonsCloseMiniaturiseAndZoomTheirWindow) {
  platform::UIDriver driver;
  auto style = titled | platform::NSWindowStyleMaskMiniaturizable | platform::NSWindowStyleMaskResizable;
  auto window = NSWindow::make(CGRectMake(100, 100, 300, 200), style);
  window->makeKeyAndOrderFront(nullptr);
  driver.click(*window->standardWindowButton(platform::NSWindowButton::Zoom));
  EXPECT_TRUE(window->isZoomed());
  // Zooming fills the visible frame of the main screen. A second click brings back the earlier
  // frame, whose height is the 200 of content plus 28 of title bar.
  EXPECT_EQ(window->frame(), platform::NSScreen::mainScreen()->visibleFrame());
  driver.click(*window->standardWindowButton(platform::NSWindowButton::Zoom));
  EXPECT_EQ(window->frame(), CGRectMake(100, 100, 300, 228));
  driver.click(*window->standardWindowButton(platform::NSWindowButton::Miniaturize));
  EXPECT_TRUE(window->isMiniaturized());
  EXPECT_FALSE(window->isVisible());
  // Miniaturizing hid the window, so it is brought back before its close button is clicked.
  window->deminiaturize(nullptr);
  std::weak_ptr<NSWindow> watched = window;
  // Fetched while window is still set. From the reset on, this test owns just the button, and the
  // window's expiry after the click shows that the button does not keep its window alive.
  auto close = window->standardWindowButton(platform::NSWindowButton::Close);
  window.reset();
  driver.click(*close);
  EXPECT_TRUE(watched.expired());
}

TEST(NSWindow, CloseAndMiniaturiseBeepWithoutTheirStyleBits) {
  testsupport::TemporaryRoot root;
  platform::UIDriver driver;
  platform::ScopedBeepRecorder beeps;
  // Titled only, with neither the closable nor the miniaturizable bit, so each of the two requests
  // below should beep once and change nothing.
  auto window = NSWindow::make(CGRectMake(100, 100, 300, 200), platform::NSWindowStyleMaskTitled);
  window->makeKeyAndOrderFront(nullptr);
  window->performMiniaturize(nullptr);
  window->performClose(nullptr);
  EXPECT_EQ(beeps.beeps().size(), 2u);
  EXPECT_FALSE(window->isMiniaturized());
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
