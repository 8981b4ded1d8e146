/*
 * Checks how the collection view wraps a scroll view, a clip view and an inner collection view:
 * what the initialisers set up, when layout sizes the scroll view, and which calls are passed on
 * inside. The set-up and scroll tests run over a table of both initialisers, so the two cannot
 * come to differ unnoticed. Handlers are closures assigned to the wrapper; the tests trigger an
 * event and count the calls. Scrolling needs a laid-out view with enough items first, since
 * content that fits has nowhere to move.
 */
#include "Sources/QVCollectionView/QVCollectionView.h"

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"
#include "tests/support/GeometryPrinting.h"

namespace {

using platform::CGRectMake;
using View = QVCollectionView::QVCollectionView;
using platform::NSIndexPathSet;

// Both initialisers, as a test table.
struct Maker {
  // Added to the failure messages, as the loops would not otherwise tell which initialiser failed.
  const char* name;
  // A plain function pointer is enough, because the lambdas in the table capture nothing.
  View::Ref (*make)();
};
const Maker makers[] = {
    {"frame", [] { return View::make(CGRectMake(0, 0, 200, 100)); }},
    {"layout", [] { return View::make(std::make_shared<platform::NSCollectionViewFlowLayout>()); }},
};

TEST(QVCollectionViewSetUp, BothInitialisersWireTheThreeViewsOnce) {
  for (const auto& maker : makers) {
    auto view = maker.make();
    const auto& scroll = *view->scrollView();
    const auto& collection = *view->collectionView();
    // The cast gives null for an ordinary clip view, so this requires the module's own subclass;
    // the assertion stops the test before a null is used.
    auto clip = std::dynamic_pointer_cast<::QVCollectionView::QVCollectionClipView>(scroll.contentView());
    ASSERT_NE(clip, nullptr) << maker.name;
    // The scroll handler depends on this: a clip view that does not post its bounds changes would
    // scroll without a call.
    EXPECT_TRUE(clip->postsBoundsChangedNotifications()) << maker.name;
    EXPECT_EQ(scroll.documentView(), view->collectionView()) << maker.name;
    EXPECT_EQ(scroll.borderType(), platform::NSBorderType::NoBorder) << maker.name;
    EXPECT_EQ(scroll.contentInsets(), platform::NSEdgeInsetsZero) << maker.name;
    EXPECT_FALSE(scroll.drawsBackground()) << maker.name;
    EXPECT_EQ(scroll.scrollerStyle(), platform::NSScrollerStyle::Overlay) << maker.name;
    // Flexible width (2) plus flexible height (16).
    EXPECT_EQ(scroll.autoresizingMask(), 18u) << maker.name;
    EXPECT_EQ(scroll.superview(), view) << maker.name;
    EXPECT_EQ(view->subviews().size(), 1u) << maker.name;
    // The wrapper is its own delegate and data source. The casts pick the matching base part,
    // whose address may differ from that of the whole object.
    EXPECT_EQ(collection.delegate().get(), static_cast<platform::NSCollectionViewDelegate*>(view.get())) << maker.name;
    EXPECT_EQ(collection.dataSource().get(), static_cast<platform::NSCollectionViewDataSource*>(view.get()))
        << maker.name;
    EXPECT_FALSE(collection.allowsMultipleSelection()) << maker.name;
    EXPECT_TRUE(collection.allowsEmptySelection()) << maker.name;
    EXPECT_TRUE(collection.isSelectable()) << maker.name;
    ASSERT_EQ(collection.backgroundColors().size(), 1u) << maker.name;
    EXPECT_EQ(collection.backgroundColors().front()->cgColor().alpha, 0) << maker.name;
  }
  auto layout = std::make_shared<platform::NSCollectionViewGridLayout>();
  // The same layout object has to be in use, not an equal one.
  EXPECT_EQ(View::make(layout)->collectionView()->collectionViewLayout(), layout);
}

TEST(QVCollectionViewSetUp, EveryBoundsChangeOfItsClipViewCallsTheScrollHandlerOnce) {
  platform::UIDriver driver;
  for (const auto& maker : makers) {
    auto view = maker.make();
    // The initialiser that takes a layout gets no frame, so both views are brought to the same
    // size here.
    view->setFrame(CGRectMake(0, 0, 200, 100));
    view->numberOfItemsHandler = [](platform::NSCollectionView&, long) { return 12; };
    int calls = 0;
    view->scrollHandler = [&](platform::NSScrollView& scroll, platform::NSCollectionView& collection) {
      EXPECT_EQ(&scroll, view->scrollView().get());
      EXPECT_EQ(&collection, view->collectionView().get());
      ++calls;
    };
    auto window = platform::NSWindow::make(CGRectMake(0, 0, 200, 100), platform::NSWindowStyleMaskBorderless);
    window->contentView()->addSubview(view);
    window->orderFront(nullptr);
    view->layoutSubtreeIfNeeded();
    view->layout();
    // Settling the layout may itself change the clip view's bounds, so counting starts only now.
    calls = 0;
    view->reloadData();  // 12 items of 50 in lines of 3: 230 points tall
    // The content is 130 points taller than the 100-point view, so there is room for the wheel to
    // move it.
    driver.scroll(driver.screenPoint(*view), 0, -2, false);
    EXPECT_EQ(calls, 1) << maker.name << ": wheel";
    view->scrollView()->contentView()->scrollToPoint({0, 5});
    EXPECT_EQ(calls, 2) << maker.name << ": code";
    // A shorter frame changes the size of the clip view's bounds rather than their origin, and has
    // to count once as well.
    view->setFrameSize({200, 90});
    view->layout();
    EXPECT_EQ(calls, 3) << maker.name << ": resize";

    // This one posts the same kind of notification, but the wrapper listens to its own clip view
    // only, so the count stays at 3.
    auto other = std::make_shared<platform::NSClipView>();
    other->setPostsBoundsChangedNotifications(true);
    other->setFrameSize({10, 10});
    EXPECT_EQ(calls, 3) << maker.name << ": another clip view";
    window->close();
  }
}

TEST(QVCollectionViewSetUp, LayoutFitsTheScrollViewToTheBounds) {
  auto view = View::make(CGRectMake(0, 0, 200, 100));
  view->setFrameSize({320, 240});
  // Not even the frame given to make() has reached the scroll view yet.
  EXPECT_EQ(view->scrollView()->frame(), CGRectMake(0, 0, 0, 0)) << "not before the layout pass";
  view->layout();
  EXPECT_EQ(view->scrollView()->frame(), CGRectMake(0, 0, 320, 240));
  EXPECT_EQ(view->scrollView()->contentView()->frame().size, (platform::CGSize{320, 240}));
}

TEST(QVCollectionViewSetUp, NoViewLeavesTheViewsAndAHandlerMayClearItself) {
  auto view = View::make(CGRectMake(0, 0, 200, 100));
  const auto scroll = view->scrollView();
  const auto collection = view->collectionView();
  // Null is ignored by both setters. The layout and reload below still need the two views and
  // would have nothing to work on had the null been stored.
  view->setScrollView(nullptr);
  view->setCollectionView(nullptr);
  EXPECT_EQ(view->scrollView(), scroll);
  EXPECT_EQ(view->collectionView(), collection);
  view->layout();
  view->reloadData();

  auto heard = std::make_shared<std::vector<std::string>>();
  // The closure owns its copy of the shared pointer. Clearing the handler from inside releases the
  // stored closure, so the push that follows works only if the caller keeps the running one alive.
  view->selectHandler = [&view, heard](platform::NSCollectionView&, const NSIndexPathSet&) {
    view->selectHandler = nullptr;
    heard->push_back("selected");
  };
  view->didSelectItemsAt(*collection, NSIndexPathSet{{0, 1}});
  // The handler is gone by now, so this second selection has to pass quietly and add nothing.
  view->didSelectItemsAt(*collection, NSIndexPathSet{{0, 1}});
  EXPECT_EQ(*heard, std::vector<std::string>{"selected"});
}

TEST(QVCollectionViewSetUp, DraggedTypesGoToTheCollectionViewOnly) {
  auto view = View::make(CGRectMake(0, 0, 200, 100));
  view->registerForDraggedTypes({"public.text"});
  EXPECT_TRUE(view->registeredDraggedTypes().empty());
  EXPECT_EQ(view->collectionView()->registeredDraggedTypes(), (std::vector<std::string>{"public.text"}));
}

TEST(QVCollectionViewSetUp, ARegistrationDoesNotOutliveTheView) {
  auto view = View::make(CGRectMake(0, 0, 200, 100));
  int calls = 0;
  view->scrollHandler = [&](platform::NSScrollView&, platform::NSCollectionView&) { ++calls; };
  // Weak, so that after the reset only a forgotten owner could keep the clip view alive.
  std::weak_ptr<platform::NSClipView> clip = view->scrollView()->contentView();
  view.reset();
  EXPECT_TRUE(clip.expired()) << "the centre let go of the clip view it filtered on";
  EXPECT_EQ(calls, 0);
}

TEST(QVCollectionViewSetUp, RegistrationsAndReloadGoToTheCollectionView) {
  auto view = View::make(CGRectMake(0, 0, 200, 100));
  view->registerItemNib(std::make_shared<platform::NSNib>(), "nib");
  view->registerItem([] { return std::make_shared<platform::NSCollectionViewItem>(); }, "class");
  view->registerSupplementaryNib(std::make_shared<platform::NSNib>(), platform::NSCollectionElementKindSectionHeader, "h");
  const auto& collection = view->collectionView();
  EXPECT_TRUE(collection->hasItemRegistration("nib"));
  EXPECT_TRUE(collection->hasItemRegistration("class"));
  // The supplementary registration is proved by use: making a view under that kind and identifier
  // must give one.
  EXPECT_NE(collection->makeSupplementaryViewOfKind(platform::NSCollectionElementKindSectionHeader, "h", {0, 0}), nullptr);
  view->reloadData();
  // One reload of the wrapper is exactly one reload of the inner view, and registering alone
  // causes none.
  EXPECT_EQ(collection->reloadCount(), 1u);
  EXPECT_EQ(collection->numberOfSections(), 1) << "no handlers: one empty section";
  EXPECT_EQ(collection->numberOfItemsInSection(0), 0);
}

}  // namespace
