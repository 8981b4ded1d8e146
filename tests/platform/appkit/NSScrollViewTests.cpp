/*
 * Checks how a scroll view sizes its clip view, how the clip view keeps its position inside the
 * document, and how wheel events become scrolling and notifications. Each test starts from a 100
 * by 200 clip view over a 300 by 500 document, so the bounds origin can run from 0 to 200 in x and
 * from 0 to 300 in y. The document is flipped, so a larger y shows content further down.
 */
#include "platform/appkit/NSScrollView.h"

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/GeometryPrinting.h"

namespace {

using platform::CGPoint;
using platform::CGRectMake;
using platform::CGSize;

class FlippedView : public platform::NSView {
 public:
  using NSView::NSView;
  bool isFlipped() const override { return true; }
};

struct Counter {
  // Counts bounds changes of this one clip view only. The observer captures this, so a Counter has
  // to stay where it was built, and the destructor removes the observer before the object goes.
  Counter(const platform::NSClipView::Ref& clip) {
    token = platform::NotificationCenter::defaultCenter().addObserver(
        platform::NSViewBoundsDidChangeNotification, platform::Value(clip),
        [this](const platform::Notification&) { ++posts; });
  }
  ~Counter() { platform::NotificationCenter::defaultCenter().removeObserver(*token); }
  std::shared_ptr<platform::Object> token;
  int posts = 0;
};

class NSScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = platform::NSWindow::make(CGRectMake(0, 0, 300, 300), platform::NSWindowStyleMaskBorderless);
    scrollView = std::make_shared<platform::NSScrollView>(CGRectMake(0, 0, 100, 200));
    document = std::make_shared<FlippedView>(CGRectMake(0, 0, 300, 500));
    scrollView->setDocumentView(document);
    window->contentView()->addSubview(scrollView);
    window->orderFront(nullptr);
  }
  const platform::NSClipView::Ref& clip() const { return scrollView->contentView(); }

  // Declared first, so it exists before SetUp() makes the window and is destroyed after the window
  // and the views.
  platform::UIDriver driver;
  platform::NSWindow::Ref window;
  platform::NSScrollView::Ref scrollView;
  std::shared_ptr<FlippedView> document;
};

TEST_F(NSScrollViewTest, TheContentViewFillsTheScrollViewLessTheInsetsAndFollowsItsFrame) {
  EXPECT_EQ(clip()->frame(), CGRectMake(0, 0, 100, 200));
  EXPECT_EQ(clip()->documentView(), document);
  scrollView->setContentInsets(platform::NSEdgeInsetsMake(10, 5, 20, 15));
  // The insets are top 10, left 5, bottom 20, right 15. Width is 100 - 5 - 15 = 80, height is 200
  // - 10 - 20 = 170, and the origin is the left and bottom inset.
  EXPECT_EQ(clip()->frame(), CGRectMake(5, 20, 80, 170));
  scrollView->setFrame(CGRectMake(0, 0, 120, 240));
  // The insets outlive the resize: 120 - 20 = 100 wide and 240 - 30 = 210 high.
  EXPECT_EQ(clip()->frame(), CGRectMake(5, 20, 100, 210));
}

TEST_F(NSScrollViewTest, TheClipViewKeepsItsOriginInsideTheDocument) {
  struct Case {
    CGPoint proposed;
    CGSize document;
    CGPoint kept;
  };
  // The third case exceeds both limits and is pulled back to 300 - 100 = 200 and 500 - 200 = 300.
  const Case cases[] = {
      {{50, 100}, {300, 500}, {50, 100}},
      {{-5, -1}, {300, 500}, {0, 0}},
      {{250, 400}, {300, 500}, {200, 300}},
      {{30, 30}, {80, 150}, {0, 0}},  // shorter than the clip view: 0
  };
  for (const auto& c : cases) {
    document->setFrameSize(c.document);
    // The 1 by 1 size is a decoy: only the proposed origin may have an effect.
    clip()->setBounds({c.proposed, {1, 1}});
    EXPECT_EQ(clip()->bounds().origin, c.kept) << c.proposed.x << ", " << c.proposed.y;
    EXPECT_EQ(clip()->bounds().size, (CGSize{100, 200})) << "the size stays the frame's";
  }
}

TEST_F(NSScrollViewTest, EachBoundsChangePostsOnceWhenAskedTo) {
  Counter counter(clip());
  clip()->scrollToPoint({0, 50});
  EXPECT_EQ(counter.posts, 0) << "not asked to post";
  clip()->setPostsBoundsChangedNotifications(true);
  clip()->scrollToPoint({0, 60});
  clip()->scrollToPoint({0, 60});  // no change
  EXPECT_EQ(counter.posts, 1);
  // The origin stays at 60, but the bounds height drops from 200 to 150, and that alone has to
  // post. Setting the same size again must not.
  scrollView->setFrameSize({100, 150});
  EXPECT_EQ(counter.posts, 2) << "a resize changes the bounds";
  scrollView->setFrameSize({100, 150});
  EXPECT_EQ(counter.posts, 2);
}

TEST_F(NSScrollViewTest, TheWheelGoesToTheViewUnderThePointerThenUpToTheClipView) {
  auto inner = std::make_shared<platform::NSView>(CGRectMake(10, 110, 50, 50));
  document->addSubview(inner);
  clip()->setPostsBoundsChangedNotifications(true);
  // Brings inner on screen: it covers y 110 to 160 of the document, and the clip view now shows
  // 100 to 300. The counter is made afterwards, so this scroll is not counted.
  clip()->scrollToPoint({0, 100});
  Counter counter(clip());
  driver.scroll(driver.screenPoint(*inner), 0, 1, false);
  driver.scroll(driver.screenPoint(*scrollView), 0, -3, true);
  driver.scroll(driver.screenPoint(*scrollView), 2, 0, false);
  // All three arrive at the clip view, including the one aimed at inner, which does not handle it,
  // and the last one, which moves nothing.
  ASSERT_EQ(clip()->handledScrollEvents().size(), 3u);
  // One line up towards the flipped document's top is 10 points, a precise delta its points.
  EXPECT_EQ(clip()->bounds().origin, (CGPoint{0, 93}));
  EXPECT_EQ(counter.posts, 2) << "the horizontal step met the document's left edge";
}

TEST_F(NSScrollViewTest, TheWheelStopsAtEachEnd) {
  // 40 lines of 10 points make 400, more than the 300 available, so the end is reached and then
  // pushed against.
  for (int step = 0; step < 40; ++step) driver.scroll(driver.screenPoint(*scrollView), 0, -1, false);
  EXPECT_EQ(clip()->bounds().origin.y, 300);
  for (int step = 0; step < 40; ++step) driver.scroll(driver.screenPoint(*scrollView), 0, 1, false);
  EXPECT_EQ(clip()->bounds().origin.y, 0);
}

}  // namespace
