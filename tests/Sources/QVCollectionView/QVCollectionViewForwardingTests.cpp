/*
 * Checks that each data source, delegate and flow layout method of the view passes its call to the
 * matching handler, and what it answers when no handler is set. A table holds one row per method,
 * with one function to install a handler and another to call the method; answers and arguments are
 * turned into strings so that one loop can compare them all. The remaining tests cover the zero
 * sizes given for a layout that is not a flow, the empty default section, and the whole route from
 * a click or a layout pass to a handler.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Sources/QVCollectionView/QVCollectionView.h"
#include "platform/appkit/UIDriver.h"
#include "tests/support/GeometryPrinting.h"

namespace {

using platform::CGRectMake;
using platform::CGSize;
using platform::CGSizeZero;
using platform::NSIndexPath;
using platform::NSIndexPathSet;
using View = QVCollectionView::QVCollectionView;

// Writes the paths in the set's own order, for example [0,1][0,2]. An empty set gives an empty
// string, which is the answer expected when shouldDeselectHandler refuses everything.
std::string text(const NSIndexPathSet& paths) {
  std::ostringstream out;
  for (const auto& path : paths) out << "[" << path.section << "," << path.item << "]";
  return out.str();
}
// Fractions are cut off by the conversion to int, so expected sizes should be whole numbers.
std::string text(CGSize size) { return std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)); }
// The order is top, left, bottom, right, so insets made from 1, 2, 3, 4 read 1,2,3,4.
std::string text(platform::NSEdgeInsets insets) {
  return std::to_string(int(insets.top)) + "," + std::to_string(int(insets.left)) + "," +
         std::to_string(int(insets.bottom)) + "," + std::to_string(int(insets.right));
}

// One protocol method: how to give it a handler, how to ask it, and the answers with and without.
struct Method {
  const char* name;
  // The installed handler writes what it was given into heard through a reference, so the string
  // has to live until the method has been asked.
  std::function<void(View&, std::string& heard)> install;
  // The layout argument matters only to the sizing and spacing methods; the other rows ignore it.
  std::function<std::string(View&, platform::NSCollectionViewLayout&)> ask;
  std::string withHandler;
  std::string withoutHandler;
};

// Gives the flow layout a different value for each property, so a fallback that reads the wrong
// one shows up in the answer: line spacing is 7 and item spacing 8, header height 20 and footer
// height 10. This layout is handed straight to the methods and is not installed in the view.
class QVCollectionViewForwarding : public ::testing::Test {
 protected:
  void SetUp() override {
    flow->setItemSize({30, 40});
    flow->setSectionInset(platform::NSEdgeInsetsMake(1, 2, 3, 4));
    flow->setMinimumLineSpacing(7);
    flow->setMinimumInteritemSpacing(8);
    flow->setHeaderReferenceSize({100, 20});
    flow->setFooterReferenceSize({100, 10});
  }
  View::Ref view = View::make(CGRectMake(0, 0, 200, 100));
  // Initialised from view, so it must stay declared after it; members are initialised in the order
  // of their declaration.
  platform::NSCollectionView& cv = *view->collectionView();
  platform::NSCollectionViewFlowLayout::Ref flow = std::make_shared<platform::NSCollectionViewFlowLayout>();
};

// Builds the table for one collection view. The rows keep a reference to it, so it has to outlive
// the table. Each ask passes it as the calling view, even when the question goes to another
// QVCollectionView.
std::vector<Method> methods(platform::NSCollectionView& asking) {
  // Two paths are proposed so that three answers can be told apart: all of them without a handler,
  // only [0,2] from the select handler, and none from the deselect handler.
  const NSIndexPathSet proposed{{0, 1}, {0, 2}};
  // Section and item differ, and the rows that record an item expect 3, so a handler given the
  // section by mistake would be noticed.
  const NSIndexPath at{1, 3};
  // Adds nothing when the handler receives the collection view that asked, and a "wrong view "
  // prefix otherwise. One comparison of heard therefore checks both the view and the remaining
  // arguments.
  auto same = [&asking](platform::NSCollectionView& cv) { return &cv == &asking ? "" : "wrong view "; };
  auto event = platform::NSEvent{};
  // The last two strings of a row are the answers with and without a handler. Some need care. The
  // supplementary handler returns null, yet a view is expected either way, so null must be
  // replaced by a view. Without a handler an item still comes back, dragging is allowed and a drop
  // is refused. The validateDrop handler also changes the path and operation through its
  // references, so "1 at 0 before" shows that both changes reach the caller, while "0 at 3 on"
  // shows them left as they were.
  return {
      {"numberOfSections", [=](View& v, std::string& heard) { v.numberOfSectionsHandler = [&heard, same](auto& cv) { heard = same(cv); return 4; }; },
       [&asking](View& v, auto&) { return std::to_string(v.numberOfSections(asking)); }, "4", "1"},
      {"numberOfItemsInSection", [=](View& v, std::string& heard) { v.numberOfItemsHandler = [&heard, same](auto& cv, long s) { heard = same(cv) + std::to_string(s); return 9; }; },
       [&asking](View& v, auto&) { return std::to_string(v.numberOfItemsInSection(asking, 2)); }, "9", "0"},
      {"itemForRepresentedObjectAt", [=](View& v, std::string& heard) { v.itemHandler = [&heard, same](auto& cv, const NSIndexPath& p) { heard = same(cv) + std::to_string(p.item); auto item = std::make_shared<platform::NSCollectionViewItem>(); item->setIdentifier("handled"); return item; }; },
       [&asking, at](View& v, auto&) { auto item = v.itemForRepresentedObjectAt(asking, at); return item ? "item " + item->identifier() : "none"; }, "item handled", "item "},
      {"viewForSupplementaryElementOfKind", [=](View& v, std::string& heard) { v.supplementaryViewHandler = [&heard, same](auto& cv, const std::string& kind, const NSIndexPath&) { heard = same(cv) + kind; return nullptr; }; },
       [&asking, at](View& v, auto&) { return v.viewForSupplementaryElementOfKind(asking, "k", at) ? "a view" : "none"; }, "a view", "a view"},
      {"shouldSelectItemsAt", [=](View& v, std::string& heard) { v.shouldSelectHandler = [&heard, same](auto& cv, const NSIndexPathSet& p) { heard = same(cv) + text(p); return NSIndexPathSet{{0, 2}}; }; },
       [&asking, proposed](View& v, auto&) { return text(v.shouldSelectItemsAt(asking, proposed)); }, "[0,2]", "[0,1][0,2]"},
      {"didSelectItemsAt", [=](View& v, std::string& heard) { v.selectHandler = [&heard, same](auto& cv, const NSIndexPathSet& p) { heard = same(cv) + text(p); }; },
       [&asking, proposed](View& v, auto&) { v.didSelectItemsAt(asking, proposed); return std::string("done"); }, "done", "done"},
      {"shouldDeselectItemsAt", [=](View& v, std::string& heard) { v.shouldDeselectHandler = [&heard, same](auto& cv, const NSIndexPathSet& p) { heard = same(cv) + text(p); return NSIndexPathSet{}; }; },
       [&asking, proposed](View& v, auto&) { return text(v.shouldDeselectItemsAt(asking, proposed)); }, "", "[0,1][0,2]"},
      {"didDeselectItemsAt", [=](View& v, std::string& heard) { v.deselectHandler = [&heard, same](auto& cv, const NSIndexPathSet& p) { heard = same(cv) + text(p); }; },
       [&asking, proposed](View& v, auto&) { v.didDeselectItemsAt(asking, proposed); return std::string("done"); }, "done", "done"},
      {"canDragItemsAt", [=](View& v, std::string& heard) { v.canDragHandler = [&heard, same](auto& cv, const NSIndexPathSet& p, const platform::NSEvent&) { heard = same(cv) + text(p); return false; }; },
       [&asking, proposed, event](View& v, auto&) { return std::to_string(v.canDragItemsAt(asking, proposed, event)); }, "0", "1"},
      {"pasteboardWriterForItemAt", [=](View& v, std::string& heard) { v.pasteboardWriterForItemHandler = [&heard, same](auto& cv, const NSIndexPath& p) { heard = same(cv) + std::to_string(p.item); return std::make_shared<platform::NSPasteboardItem>(); }; },
       [&asking, at](View& v, auto&) { return v.pasteboardWriterForItemAt(asking, at) ? "writer" : "none"; }, "writer", "none"},
      {"validateDrop", [=](View& v, std::string& heard) { v.validateDropHandler = [&heard, same](auto& cv, const platform::NSDraggingInfo&, NSIndexPath& p, platform::NSCollectionViewDropOperation& op) { heard = same(cv) + std::to_string(p.item); p = {0, 0}; op = platform::NSCollectionViewDropOperation::Before; return platform::NSDragOperationCopy; }; },
       [&asking, at](View& v, auto&) { NSIndexPath p = at; auto op = platform::NSCollectionViewDropOperation::On; auto answer = v.validateDrop(asking, {}, p, op); return std::to_string(answer) + " at " + std::to_string(p.item) + (op == platform::NSCollectionViewDropOperation::Before ? " before" : " on"); },
       "1 at 0 before", "0 at 3 on"},
      {"acceptDrop", [=](View& v, std::string& heard) { v.acceptDropHandler = [&heard, same](auto& cv, const platform::NSDraggingInfo&, const NSIndexPath& p, platform::NSCollectionViewDropOperation) { heard = same(cv) + std::to_string(p.item); return true; }; },
       [&asking, at](View& v, auto&) { return std::to_string(v.acceptDrop(asking, {}, at, platform::NSCollectionViewDropOperation::On)); }, "1", "0"},
      {"sizeForItemAt", [=](View& v, std::string& heard) { v.itemSizeHandler = [&heard, same](auto& cv, const NSIndexPath& p) { heard = same(cv) + std::to_string(p.item); return CGSize{5, 6}; }; },
       [&asking, at](View& v, auto& layout) { return text(v.sizeForItemAt(asking, layout, at)); }, "5x6", "30x40"},
      {"insetForSectionAt", [=](View& v, std::string& heard) { v.sectionInsetHandler = [&heard, same](auto& cv, long s) { heard = same(cv) + std::to_string(s); return platform::NSEdgeInsetsMake(9, 9, 9, 9); }; },
       [&asking](View& v, auto& layout) { return text(v.insetForSectionAt(asking, layout, 2)); }, "9,9,9,9", "1,2,3,4"},
      {"minimumLineSpacingForSectionAt", [=](View& v, std::string& heard) { v.lineSpacingHandler = [&heard, same](auto& cv, long s) { heard = same(cv) + std::to_string(s); return 70.0; }; },
       [&asking](View& v, auto& layout) { return std::to_string(int(v.minimumLineSpacingForSectionAt(asking, layout, 2))); }, "70", "7"},
      {"minimumInteritemSpacingForSectionAt", [=](View& v, std::string& heard) { v.itemSpacingHandler = [&heard, same](auto& cv, long s) { heard = same(cv) + std::to_string(s); return 80.0; }; },
       [&asking](View& v, auto& layout) { return std::to_string(int(v.minimumInteritemSpacingForSectionAt(asking, layout, 2))); }, "80", "8"},
      {"referenceSizeForHeaderInSection", [=](View& v, std::string& heard) { v.headerSizeHandler = [&heard, same](auto& cv, long s) { heard = same(cv) + std::to_string(s); return CGSize{1, 2}; }; },
       [&asking](View& v, auto& layout) { return text(v.referenceSizeForHeaderInSection(asking, layout, 2)); }, "1x2", "100x20"},
      {"referenceSizeForFooterInSection", [=](View& v, std::string& heard) { v.footerSizeHandler = [&heard, same](auto& cv, long s) { heard = same(cv) + std::to_string(s); return CGSize{3, 4}; }; },
       [&asking](View& v, auto& layout) { return text(v.referenceSizeForFooterInSection(asking, layout, 2)); }, "3x4", "100x10"},
  };
}

// What each handler hears besides the collection view.
const std::map<std::string, std::string> heardArguments = {
    {"numberOfSections", ""}, {"numberOfItemsInSection", "2"}, {"itemForRepresentedObjectAt", "3"},
    {"viewForSupplementaryElementOfKind", "k"}, {"shouldSelectItemsAt", "[0,1][0,2]"},
    {"didSelectItemsAt", "[0,1][0,2]"}, {"shouldDeselectItemsAt", "[0,1][0,2]"},
    {"didDeselectItemsAt", "[0,1][0,2]"}, {"canDragItemsAt", "[0,1][0,2]"}, {"pasteboardWriterForItemAt", "3"},
    {"validateDrop", "3"}, {"acceptDrop", "3"}, {"sizeForItemAt", "3"}, {"insetForSectionAt", "2"},
    {"minimumLineSpacingForSectionAt", "2"}, {"minimumInteritemSpacingForSectionAt", "2"},
    {"referenceSizeForHeaderInSection", "2"}, {"referenceSizeForFooterInSection", "2"},
};

// Asks every method twice: first on a view without handlers, then on the fixture's view once the
// row's handler is installed.
TEST_F(QVCollectionViewForwarding, EachMethodAnswersItsHandlerOrItsFallback) {
  auto table = methods(cv);
  // Fails when a row is added or dropped without changing this count. A new row also needs an
  // entry in heardArguments, because at() throws for a name it does not hold.
  ASSERT_EQ(table.size(), 18u);
  for (const auto& method : table) {
    // A new view for each row has no handlers, whereas the fixture's view gathers them as the loop
    // goes on.
    auto bare = View::make(CGRectMake(0, 0, 10, 10));
    EXPECT_EQ(method.ask(*bare, *flow), method.withoutHandler) << method.name << " without a handler";
    // Starts with a text that no row expects. With an empty string, the numberOfSections row,
    // which expects to hear nothing, would pass even if its handler never ran.
    std::string heard = "not called";
    method.install(*view, heard);
    EXPECT_EQ(method.ask(*view, *flow), method.withHandler) << method.name;
    EXPECT_EQ(heard, heardArguments.at(method.name)) << method.name << ": the handler's arguments";
  }
}

// The layout passed in decides the fallback. A grid has no flow properties to read, so sizes,
// insets and spacings all come back as zero.
TEST_F(QVCollectionViewForwarding, WithoutHandlersAnotherLayoutGetsZeros) {
  platform::NSCollectionViewGridLayout grid;
  const NSIndexPath at{0, 0};
  EXPECT_EQ(view->sizeForItemAt(cv, grid, at), CGSizeZero);
  EXPECT_EQ(view->insetForSectionAt(cv, grid, 0), platform::NSEdgeInsetsZero);
  EXPECT_EQ(view->minimumLineSpacingForSectionAt(cv, grid, 0), 0);
  EXPECT_EQ(view->minimumInteritemSpacingForSectionAt(cv, grid, 0), 0);
  EXPECT_EQ(view->referenceSizeForHeaderInSection(cv, grid, 0), CGSizeZero);
  EXPECT_EQ(view->referenceSizeForFooterInSection(cv, grid, 0), CGSizeZero);
}

// Goes through the collection view's own counts after a reload, and agrees with the fallbacks "1"
// and "0" in the table.
TEST_F(QVCollectionViewForwarding, ABareViewShowsOneEmptySection) {
  view->reloadData();
  EXPECT_EQ(cv.numberOfSections(), 1);
  EXPECT_EQ(cv.numberOfItemsInSection(0), 0);
}

// Here the collection view itself calls the methods, where the table test calls them directly.
TEST_F(QVCollectionViewForwarding, ClicksAndSizesReachTheHandlersThroughTheCollectionView) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(CGRectMake(0, 0, 200, 100), platform::NSWindowStyleMaskBorderless);
  window->contentView()->addSubview(view);
  window->orderFront(nullptr);
  view->numberOfItemsHandler = [](auto&, long) { return 3; };
  // The widths are 20, 30 and 40 for items 0, 1 and 2. With 10 points between them the items start
  // at 0, 30 and 70, which gives the frame expected for item 2.
  view->itemSizeHandler = [](auto&, const NSIndexPath& p) { return CGSize{20.0 + 10 * p.item, 20}; };
  std::string selected;
  view->selectHandler = [&](auto&, const NSIndexPathSet& p) { selected = text(p); };
  // The layout pass gives the scroll view its size, and the reload then asks the handlers set
  // above for counts and sizes. Both have to come before an item is looked up or clicked.
  view->layout();
  view->reloadData();
  EXPECT_EQ(cv.itemAtIndexPath({0, 2})->view()->frame(), CGRectMake(70, 0, 40, 20));
  driver.click(*cv.itemAtIndexPath({0, 1})->view());
  EXPECT_EQ(selected, "[0,1]");
}

}  // namespace
