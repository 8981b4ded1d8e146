/*
 * Sends wheel events through a UI driver to a collection view in a real window, and checks which
 * of two paths the clip view takes. With a horizontal flow layout the wheel moves the clip view's
 * x origin and one live-scroll notification is posted. With a vertical flow, a grid or another
 * document view the event lands in handledScrollEvents and nothing is posted. The fixture counts
 * the posts, so a test can tell the paths apart by the count, the origin and the recorded events.
 */
#include "Sources/QVCollectionView/QVCollectionClipView.h"

#include <gtest/gtest.h>

#include "Sources/QVCollectionView/QVCollectionView.h"
#include "platform/appkit/UIDriver.h"

namespace {

using platform::CGRectMake;
using View = QVCollectionView::QVCollectionView;

class QVCollectionClipViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = View::make(layout);
    view->setFrame(CGRectMake(0, 0, 200, 100));
    view->numberOfItemsHandler = [](auto&, long) { return 12; };
    window->contentView()->addSubview(view);
    window->orderFront(nullptr);
    view->layout();
    // The observer is filtered on this view's own scroll view. Its block captures the fixture, so
    // the token is kept for TearDown to remove it before the fixture is destroyed.
    liveScrolls = platform::NotificationCenter::defaultCenter().addObserver(
        platform::NSScrollViewDidLiveScrollNotification, platform::Value(view->scrollView()),
        [this](const platform::Notification&) { ++posts; });
  }
  void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(*liveScrolls); }
  void useDirection(platform::NSCollectionViewScrollDirection direction) {
    layout->setScrollDirection(direction);
    view->reloadData();
  }
  platform::NSClipView& clip() { return *view->scrollView()->contentView(); }
  void scroll(platform::CGFloat dx, platform::CGFloat dy, bool precise) {
    driver.scroll(driver.screenPoint(*view), dx, dy, precise);
  }

  platform::UIDriver driver;
  platform::NSWindow::Ref window =
      platform::NSWindow::make(CGRectMake(0, 0, 200, 100), platform::NSWindowStyleMaskBorderless);
  platform::NSCollectionViewFlowLayout::Ref layout = std::make_shared<platform::NSCollectionViewFlowLayout>();
  View::Ref view;
  std::shared_ptr<platform::Object> liveScrolls;
  int posts = 0;
};

TEST_F(QVCollectionClipViewTest, AHorizontalFlowTurnsTheWheelSideways) {
  useDirection(platform::NSCollectionViewScrollDirection::Horizontal);
  // Only one 50-point item fits the height of 100, since two with a 10-point gap need 110. Twelve
  // columns make 12 * 50 + 11 * 10 = 710.
  ASSERT_EQ(view->collectionView()->frame().size.width, 710) << "twelve columns of one item";
  struct Case {
    const char* what;
    platform::CGFloat dx, dy;
    bool precise;
    platform::CGFloat moved;
  };
  // A line counts 20 points and a precise delta counts 1, with the sign reversed: three lines up
  // give -(-3) * 20 = 60. On the tie of -2 and 2 the result is -40; the horizontal delta would
  // have given 40.
  const Case cases[] = {
      {"a line down", 0, 1, false, -20},
      {"a precise point down", 0, 1, true, -1},
      {"three lines up", 0, -3, false, 60},
      {"equal deltas take the vertical one", -2, 2, false, -40},
      {"a wider horizontal delta wins", 5, 1, false, -100},
  };
  for (const auto& c : cases) {
    clip().scrollToPoint({300, 0});  // away from both ends
    posts = 0;
    scroll(c.dx, c.dy, c.precise);
    EXPECT_EQ(clip().bounds().origin.x, 300 + c.moved) << c.what;
    EXPECT_EQ(posts, 1) << c.what << ": one live-scroll post";
  }
  clip().scrollToPoint({300, 0});
  // Without a reset in between the steps add up, to 280, 260 and 240.
  for (int step = 1; step <= 3; ++step) {
    scroll(0, 1, false);
    EXPECT_EQ(clip().bounds().origin.x, 300 - 20 * step) << "step " << step;
  }
  EXPECT_TRUE(clip().handledScrollEvents().empty()) << "the platform's path was not taken";
}

// The origin may run from 0 to 710 - 200 = 510. From 30, three lines back would reach -30 and stop
// at 0; from 500, one line on would reach 520 and stop at 510.
TEST_F(QVCollectionClipViewTest, TheClipViewStopsTheSidewaysScrollAtEachEnd) {
  useDirection(platform::NSCollectionViewScrollDirection::Horizontal);
  clip().scrollToPoint({10, 0});
  scroll(0, -1, false);
  EXPECT_EQ(clip().bounds().origin.x, 30);
  scroll(0, 3, false);
  EXPECT_EQ(clip().bounds().origin.x, 0);
  clip().scrollToPoint({500, 0});
  scroll(0, -1, false);
  EXPECT_EQ(clip().bounds().origin.x, 510) << "the document's width less the clip view's";
}

TEST_F(QVCollectionClipViewTest, OtherDocumentsTakeThePlatformsPathWithoutALiveScrollPost) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  // The cases change the same view one after another. The last replaces the document view, so a
  // case that needs the collection view inside the scroll view has to come before it.
  const Case cases[] = {
      {"vertical flow", [&] { useDirection(platform::NSCollectionViewScrollDirection::Vertical); }},
      {"grid layout",
       [&] {
         view->collectionView()->setCollectionViewLayout(std::make_shared<platform::NSCollectionViewGridLayout>());
         view->reloadData();
       }},
      {"not a collection view",
       [&] { view->scrollView()->setDocumentView(std::make_shared<platform::NSView>(CGRectMake(0, 0, 400, 400))); }},
  };
  for (const auto& c : cases) {
    c.arrange();
    // The list of events grows from case to case, so the count is compared with its value just
    // before the scroll.
    std::size_t before = clip().handledScrollEvents().size();
    posts = 0;
    scroll(0, 1, false);
    EXPECT_EQ(clip().handledScrollEvents().size(), before + 1) << c.what;
    EXPECT_EQ(posts, 0) << c.what;
  }
}

}  // namespace
