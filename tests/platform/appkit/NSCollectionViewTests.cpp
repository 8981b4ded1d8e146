/*
 * Runs a collection view in a small scroll view with a host that is both data source and delegate.
 * The host supplies the items and writes down the selection and drag questions it is asked, so a
 * test can compare their order. Control goes from the driver's mouse events through the collection
 * view to the host, whose answers decide whether a selection or a drag goes on. The fixture only
 * wires things up: a test has to call reloadData() before it can ask for an item or click on one.
 */
#include "platform/appkit/NSCollectionView.h"

#include <gtest/gtest.h>

#include "platform/appkit/NSScrollView.h"
#include "platform/appkit/UIDriver.h"
#include "tests/support/GeometryPrinting.h"

namespace {

using platform::CGRectMake;
using platform::NSIndexPath;
using platform::NSIndexPathSet;

// A data source and delegate that records what it is asked.
class Host : public platform::NSCollectionViewDataSource, public platform::NSCollectionViewDelegateFlowLayout {
 public:
  platform::NSInteger numberOfSections(platform::NSCollectionView&) override { return sections; }
  platform::NSInteger numberOfItemsInSection(platform::NSCollectionView&, platform::NSInteger) override { return items; }
  platform::NSCollectionViewItem::Ref itemForRepresentedObjectAt(platform::NSCollectionView& view,
                                                                 const NSIndexPath& indexPath) override {
    // Relies on the registration made in SetUp; for an identifier without one the result is null.
    return view.makeItemWithIdentifier("cell", indexPath);
  }
  NSIndexPathSet shouldSelectItemsAt(platform::NSCollectionView&, const NSIndexPathSet& paths) override {
    calls.push_back("shouldSelect");
    // The answer is the set that may be selected, so an empty one declines the whole selection.
    return declineSelection ? NSIndexPathSet{} : paths;
  }
  void didSelectItemsAt(platform::NSCollectionView&, const NSIndexPathSet& paths) override {
    // Reads the first path without a check, so it needs a set that is not empty. The tests use
    // single selection, where one item is enough to name.
    calls.push_back("didSelect " + std::to_string(paths.begin()->item));
  }
  void didDeselectItemsAt(platform::NSCollectionView&, const NSIndexPathSet& paths) override {
    calls.push_back("didDeselect " + std::to_string(paths.begin()->item));
  }
  bool canDragItemsAt(platform::NSCollectionView&, const NSIndexPathSet&, const platform::NSEvent&) override {
    calls.push_back("canDrag");
    return true;
  }
  platform::NSPasteboardItem::Ref pasteboardWriterForItemAt(platform::NSCollectionView&,
                                                            const NSIndexPath& indexPath) override {
    // An item without a pasteboard writer cannot be dragged, even though canDragItemsAt() said
    // yes.
    if (!writes) return nullptr;
    auto item = std::make_shared<platform::NSPasteboardItem>();
    item->setStringForType(std::to_string(indexPath.item), "public.text");
    return item;
  }
  platform::NSDragOperation validateDrop(platform::NSCollectionView&, const platform::NSDraggingInfo& info,
                                         NSIndexPath& proposed, platform::NSCollectionViewDropOperation& operation) override {
    // Written down before the change below, so the log shows the place the view proposed, not the
    // one the host chose.
    calls.push_back("validate " + *info.items.front()->stringForType("public.text") + " at " +
                    std::to_string(proposed.item));
    // Sends the drop to the front whatever was proposed. Both arguments are references, and
    // acceptDrop() receives what is set here.
    proposed.item = 0;
    operation = platform::NSCollectionViewDropOperation::Before;
    return answer;
  }
  bool acceptDrop(platform::NSCollectionView&, const platform::NSDraggingInfo&, const NSIndexPath& indexPath,
                  platform::NSCollectionViewDropOperation operation) override {
    calls.push_back("accept at " + std::to_string(indexPath.item) +
                    (operation == platform::NSCollectionViewDropOperation::Before ? " before" : " on"));
    return true;
  }

  platform::NSInteger sections = 1;
  platform::NSInteger items = 6;
  bool declineSelection = false;
  bool writes = true;
  // What validateDrop() answers; with NSDragOperationNone the drop is never offered for
  // acceptance.
  platform::NSDragOperation answer = platform::NSDragOperationMove;
  std::vector<std::string> calls;
};

class NSCollectionViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = platform::NSWindow::make(CGRectMake(0, 0, 400, 400), platform::NSWindowStyleMaskBorderless);
    // The visible part is 190 by 150, and the expected positions and document sizes below are
    // worked out from it.
    scrollView = std::make_shared<platform::NSScrollView>(CGRectMake(0, 0, 190, 150));
    collection = std::make_shared<platform::NSCollectionView>();
    scrollView->setDocumentView(collection);
    window->contentView()->addSubview(scrollView);
    window->orderFront(nullptr);
    layout = std::make_shared<platform::NSCollectionViewFlowLayout>();
    layout->setSectionInset(platform::NSEdgeInsetsMake(10, 10, 10, 10));
    collection->setCollectionViewLayout(layout);
    // The registration has to be there before the first reload, as the host asks for "cell" by
    // name.
    collection->registerNibForItem(std::make_shared<platform::NSNib>(), "cell");
    collection->setDataSource(host);
    collection->setDelegate(host);
    collection->setSelectable(true);
  }
  // The screen point at the centre of an item's view. The item has to exist, so the collection
  // must have been loaded.
  platform::CGPoint itemCentre(platform::NSInteger item) {
    return driver.screenPoint(*collection->itemAtIndexPath({0, item})->view());
  }

  platform::UIDriver driver;
  std::shared_ptr<Host> host = std::make_shared<Host>();
  platform::NSWindow::Ref window;
  platform::NSScrollView::Ref scrollView;
  platform::NSCollectionView::Ref collection;
  platform::NSCollectionViewFlowLayout::Ref layout;
};

TEST_F(NSCollectionViewTest, AVerticalFlowFillsLinesWithinTheInsetAndSizesTheDocument) {
  collection->reloadData();
  // 190 wide less 20 of inset: three 50-point items with 10 between them per line.
  EXPECT_EQ(collection->itemAtIndexPath({0, 0})->view()->frame(), CGRectMake(10, 10, 50, 50));
  EXPECT_EQ(collection->itemAtIndexPath({0, 2})->view()->frame(), CGRectMake(130, 10, 50, 50));
  // The fourth item opens the second line, at y 10 + 50 + 10 = 70.
  EXPECT_EQ(collection->itemAtIndexPath({0, 3})->view()->frame(), CGRectMake(10, 70, 50, 50));
  EXPECT_EQ(collection->frame().size, (platform::CGSize{190, 150})) << "130 of content, at least the visible size";
  // Nine items make three lines: 10 + 3 * 50 + 2 * 10 + 10 = 190, now more than the visible 150.
  host->items = 9;
  collection->reloadData();
  EXPECT_EQ(collection->frame().size, (platform::CGSize{190, 190}));
}

TEST_F(NSCollectionViewTest, AHorizontalFlowFillsColumnsDownThenRight) {
  layout->setScrollDirection(platform::NSCollectionViewScrollDirection::Horizontal);
  collection->reloadData();
  // The height of 150 less 20 of inset leaves 130, room for two items and their gap (110) but not
  // three. Item 1 therefore goes below item 0, and item 2 starts the next column.
  EXPECT_EQ(collection->itemAtIndexPath({0, 1})->view()->frame(), CGRectMake(10, 70, 50, 50));
  EXPECT_EQ(collection->itemAtIndexPath({0, 2})->view()->frame(), CGRectMake(70, 10, 50, 50));
  EXPECT_EQ(collection->frame().size, (platform::CGSize{190, 150}));
  // Eight items make four columns: 10 + 4 * 50 + 3 * 10 + 10 = 250 wide. The height stays at the
  // visible 150.
  host->items = 8;
  collection->reloadData();
  EXPECT_EQ(collection->frame().size, (platform::CGSize{250, 150}));
}

TEST_F(NSCollectionViewTest, AGridLayoutPlacesNothing) {
  collection->setCollectionViewLayout(std::make_shared<platform::NSCollectionViewGridLayout>());
  collection->reloadData();
  // The item is still made and can be asked for, but with no place in the layout its view is
  // hidden.
  EXPECT_TRUE(collection->itemAtIndexPath({0, 0})->view()->isHidden());
}

TEST_F(NSCollectionViewTest, RegistrationsMakeItemsByIdentifier) {
  EXPECT_EQ(collection->makeItemWithIdentifier("other", {0, 0}), nullptr);
  int made = 0;
  collection->registerClassForItem([&] { ++made; return std::make_shared<platform::NSCollectionViewItem>(); }, "made");
  auto item = collection->makeItemWithIdentifier("made", {0, 0});
  ASSERT_NE(item, nullptr);
  // The factory sets no identifier; the collection view does so on the item it gets back.
  EXPECT_EQ(item->identifier(), "made");
  EXPECT_EQ(made, 1);
  // A null factory takes the registration away again.
  collection->registerClassForItem(nullptr, "made");
  EXPECT_FALSE(collection->hasItemRegistration("made"));
}

TEST_F(NSCollectionViewTest, AClickSelectsThroughTheDelegateAndSingleSelectionMovesOn) {
  collection->reloadData();
  driver.click(itemCentre(1));
  driver.click(itemCentre(4));
  EXPECT_EQ(collection->selectionIndexPaths(), (NSIndexPathSet{{0, 4}}));
  EXPECT_TRUE(collection->itemAtIndexPath({0, 4})->isSelected());
  EXPECT_FALSE(collection->itemAtIndexPath({0, 1})->isSelected());
  // The delegate is asked before anything changes. With single selection the old item is then
  // reported as deselected before the new one is reported as selected.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"shouldSelect", "didSelect 1", "shouldSelect", "didDeselect 1",
                                                   "didSelect 4"}));
  host->declineSelection = true;
  driver.click(itemCentre(0));
  EXPECT_EQ(collection->selectionIndexPaths(), (NSIndexPathSet{{0, 4}})) << "declined: the selection stays";
  // The point (5, 5) lies in the 10-point inset and hits no item.
  driver.click(driver.screenPoint(*collection, platform::CGPoint{5, 5}));
  EXPECT_TRUE(collection->selectionIndexPaths().empty()) << "empty space clears an empty-allowed selection";
}

TEST_F(NSCollectionViewTest, ADragIsValidatedWhereItGoesAndAcceptedOnlyAfterAnOperation) {
  collection->registerForDraggedTypes({"public.text"});
  collection->reloadData();
  // The drag runs from (35, 35) to (155, 95) in the collection. Halfway is (95, 65), in the gap
  // between a line ending at 60 and one starting at 70, so the place proposed is 6, after the last
  // item. The end point is over item 5.
  driver.dragFrom(itemCentre(0), itemCentre(5), 2);  // halfway lies between two lines: before the end
  // The press selects item 0 before the drag starts. The drop is accepted at 0 and not at 5,
  // because validateDrop() moved it there.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"shouldSelect", "didSelect 0", "canDrag", "validate 0 at 6",
                                                   "validate 0 at 5", "accept at 0 before"}));
  host->calls.clear();
  host->answer = platform::NSDragOperationNone;
  // Item 0 is still selected, so no selection calls come first. The drop is validated once and,
  // with no operation allowed, not accepted.
  driver.dragFrom(itemCentre(0), itemCentre(5), 1);
  EXPECT_EQ(host->calls, (std::vector<std::string>{"canDrag", "validate 0 at 5"}));
}

TEST_F(NSCollectionViewTest, NoDragWithoutAWriterOrARegisteredType) {
  collection->reloadData();
  driver.dragFrom(itemCentre(0), itemCentre(5), 1);
  // The host agreed to the drag and had a writer, but a view that takes no such type is never
  // asked to validate a drop.
  EXPECT_EQ(host->calls.back(), "canDrag") << "nothing registered the type";
  collection->registerForDraggedTypes({"public.text"});
  // Now the type is registered and the writer is missing, so the drag ends right after the host is
  // asked.
  host->writes = false;
  host->calls.clear();
  driver.dragFrom(itemCentre(0), itemCentre(5), 1);
  EXPECT_EQ(host->calls, (std::vector<std::string>{"canDrag"}));
}

}  // namespace
