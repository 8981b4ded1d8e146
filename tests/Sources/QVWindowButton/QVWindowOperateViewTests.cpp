/*
 * Checks a row of window buttons: how it sizes and places them, and what a click does to the
 * window and reports to the operate handler. Most tests open a window, place a row in it and click
 * a button found by its type. Some effects come at once and others after a delay, so the tests
 * advance the driver's clock to just before and just after the expected moment. The system version
 * is read through a temporary root, which lets a test choose the layout.
 */
#include "Sources/QVWindowButton/QVWindowOperateView.h"

#include <gtest/gtest.h>

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/UIDriver.h"
#include "tests/support/GeometryPrinting.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using QVWindowButton::QVWindowButtonType;
using QVWindowButton::QVWindowOperateView;
using platform::CGRectMake;

class QVWindowOperateViewTest : public testing::Test {
 protected:
  // Sets the version for all tests here, and with it the side of 14.5 and the gap of 9; the layout
  // test replaces it case by case.
  QVWindowOperateViewTest() { testsupport::useSystemVersion(root, "26.0"); }

  platform::NSWindow::Ref openWindow() {
    auto made = platform::NSWindow::make(CGRectMake(100, 100, 300, 200), platform::NSWindowStyleMaskTitled |
                                                                            platform::NSWindowStyleMaskClosable |
                                                                            platform::NSWindowStyleMaskMiniaturizable);
    made->makeKeyAndOrderFront(nullptr);
    return made;
  }

  // The row has its size from make(), so only the origin is set. The layout pass must come before
  // the tracking areas are updated, because clicks and hovers need the buttons at their final
  // frames.
  QVWindowOperateView::Ref placeRow(const platform::NSWindow::Ref& window) {
    auto row = QVWindowOperateView::make({QVWindowButtonType::close, QVWindowButtonType::minimize,
                                          QVWindowButtonType::fullScreen});
    row->setFrameOrigin({10, 10});
    window->contentView()->addSubview(row);
    // The buttons take their frames at the window's next layout pass.
    row->setNeedsLayout(true);
    window->layoutIfNeeded();
    row->updateTrackingAreasIfNeeded();
    return row;
  }

  testsupport::TemporaryRoot root;
  platform::UIDriver driver;
};

TEST_F(QVWindowOperateViewTest, LaysOutItsRowBySystemVersion) {
  struct Case {
    const char* version;
    double width, side;
    double x[3];
  };
  // Width is three sides and two gaps: 3 × 14.5 + 2 × 9 = 61.5, and 3 × 13 + 2 × 7.5 = 54. Each x
  // is one side and one gap further on, such as 14.5 + 9 = 23.5. In the height of 15 the buttons
  // are centred, at y 0.25 and 1.
  const Case cases[] = {{"26.0", 61.5, 14.5, {0, 23.5, 47}}, {"15.0", 54, 13, {0, 20.5, 41}}};
  for (const auto& c : cases) {
    // Must precede make(), which already sizes the row by the version.
    testsupport::useSystemVersion(root, c.version);
    auto row = QVWindowOperateView::make({QVWindowButtonType::close, QVWindowButtonType::minimize,
                                          QVWindowButtonType::fullScreen});
    EXPECT_EQ(row->frame(), CGRectMake(0, 0, c.width, 15)) << c.version;
    // Called directly, as this row is in no window that would lay it out.
    row->layout();
    ASSERT_EQ(row->subviews().size(), 3u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(row->subviews()[i]->frame(), CGRectMake(c.x[i], (15 - c.side) / 2, c.side, c.side)) << c.version;
  }
}

// A listed exit type gets no button but still takes its place in the width: 2 × 14.5 + 9 = 38. An
// empty list and no list differ: the first sets the width to 0, where the plain sum would give 0 ×
// 14.5 − 9 = −9, and the second removes the buttons but leaves the frame alone.
TEST_F(QVWindowOperateViewTest, SkippedEntriesCountInTheWidthAndNoListLeavesTheFrame) {
  auto row = QVWindowOperateView::make({QVWindowButtonType::close, QVWindowButtonType::exitFullScreen});
  EXPECT_EQ(row->subviews().size(), 1u);
  EXPECT_DOUBLE_EQ(row->frame().size.width, 14.5 * 2 + 9);
  row->setButtonTypes(std::vector<QVWindowButtonType>{});
  EXPECT_TRUE(row->subviews().empty());
  EXPECT_EQ(row->frame().size.width, 0) << "no margin without buttons";
  row->setButtonTypes(std::vector<QVWindowButtonType>{QVWindowButtonType::close});
  auto frame = row->frame();
  row->setButtonTypes(std::nullopt);
  EXPECT_TRUE(row->subviews().empty());
  EXPECT_EQ(row->frame(), frame);
}

TEST_F(QVWindowOperateViewTest, CloseInASheetEndsItAndClosesLaterWithoutAsking) {
  auto parent = openWindow();
  auto sheet = openWindow();
  parent->beginSheet(sheet, nullptr);
  auto row = placeRow(sheet);
  std::vector<QVWindowButtonType> reported;
  row->setOperateHandler([&reported](QVWindowButtonType type) { reported.push_back(type); });
  driver.click(*row->button(QVWindowButtonType::close));
  EXPECT_EQ(reported, std::vector<QVWindowButtonType>{QVWindowButtonType::close});
  EXPECT_EQ(parent->attachedSheet(), nullptr);
  EXPECT_FALSE(sheet->isVisible());
  // Shows the ended sheet again, since the later close could not be seen on a hidden window. It is
  // still visible at 0.19 seconds and gone at 0.21.
  sheet->orderFront(nullptr);
  driver.advance(platform::durationFromSeconds(0.19));
  EXPECT_TRUE(sheet->isVisible());
  driver.advance(platform::durationFromSeconds(0.02));
  EXPECT_FALSE(sheet->isVisible());
}

TEST_F(QVWindowOperateViewTest, AHandlerThatClearsItselfRunsToItsEnd) {
  auto window = openWindow();
  auto row = placeRow(window);
  // Shared and captured by value, so the handler owns a reference of its own. If clearing the
  // handler destroyed it while it runs, the push_back after that would use a dead capture.
  auto reported = std::make_shared<std::vector<QVWindowButtonType>>();
  row->setOperateHandler([&row, reported](QVWindowButtonType type) {
    row->setOperateHandler(nullptr);
    reported->push_back(type);
  });
  driver.click(*row->button(QVWindowButtonType::minimize));
  EXPECT_EQ(*reported, std::vector<QVWindowButtonType>{QVWindowButtonType::minimize});
}

TEST_F(QVWindowOperateViewTest, FullScreenReportsAtOnceAndSwapsTheTypeLater) {
  auto window = openWindow();
  auto row = placeRow(window);
  std::vector<QVWindowButtonType> reported;
  row->setOperateHandler([&reported](QVWindowButtonType type) { reported.push_back(type); });
  // Held directly, because a lookup by type stops finding this button once its type is swapped.
  auto button = row->button(QVWindowButtonType::fullScreen);
  driver.click(*button);
  EXPECT_TRUE(window->styleMask() & platform::NSWindowStyleMaskFullScreen);
  EXPECT_EQ(reported, std::vector<QVWindowButtonType>{QVWindowButtonType::fullScreen});
  EXPECT_EQ(button->buttonType(), QVWindowButtonType::fullScreen);
  driver.advance(platform::durationFromSeconds(0.21));
  EXPECT_EQ(button->buttonType(), QVWindowButtonType::exitFullScreen);
  // Leaving by other means keeps the type; the next click toggles and swaps back.
  window->toggleFullScreen(nullptr);
  EXPECT_EQ(button->buttonType(), QVWindowButtonType::exitFullScreen);
  // The window had left full screen, so this click enters it again. The swap goes by the button's
  // type and not by the window's state, so the type ends as fullScreen while the window is in full
  // screen.
  driver.click(*button);
  driver.advance(platform::durationFromSeconds(0.21));
  EXPECT_EQ(button->buttonType(), QVWindowButtonType::fullScreen);
  EXPECT_TRUE(window->styleMask() & platform::NSWindowStyleMaskFullScreen);
}

TEST_F(QVWindowOperateViewTest, AWindowAlreadyInFullScreenSwapsTheButtonHalfASecondAfterAttach) {
  auto window = openWindow();
  // Full screen starts before the row exists, so no click on the row can cause the swap; it comes
  // between 0.49 and 0.51 seconds after the attachment.
  window->toggleFullScreen(nullptr);
  auto row = placeRow(window);
  driver.advance(platform::durationFromSeconds(0.49));
  EXPECT_NE(row->button(QVWindowButtonType::fullScreen), nullptr);
  driver.advance(platform::durationFromSeconds(0.02));
  EXPECT_EQ(row->button(QVWindowButtonType::fullScreen), nullptr);
  EXPECT_NE(row->button(QVWindowButtonType::exitFullScreen), nullptr);
}

TEST_F(QVWindowOperateViewTest, TheRowHoversAllSymbolsAndAClickHidesThemUntilReentry) {
  auto window = openWindow();
  auto row = placeRow(window);
  auto minimize = row->button(QVWindowButtonType::minimize);
  // The pointer is over the close button only, yet all three buttons must report hover, since the
  // row passes it on to each.
  driver.moveMouse(*row->button(QVWindowButtonType::close));
  for (const auto& view : row->subviews()) EXPECT_TRUE(std::static_pointer_cast<QVWindowButton::QVWindowButton>(view)->isHover());
  // The pointer is still inside the row after this click, so the cleared hover comes from the
  // click and not from leaving.
  driver.click(*minimize);
  EXPECT_TRUE(window->isMiniaturized());
  for (const auto& view : row->subviews()) EXPECT_FALSE(std::static_pointer_cast<QVWindowButton::QVWindowButton>(view)->isHover());
}

}  // namespace
