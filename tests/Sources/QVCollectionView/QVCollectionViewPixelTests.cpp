/*
 * Renders a small flow of coloured items into an image and samples single pixels, to show that
 * items land where the layout puts them and that the view draws nothing behind them. The item
 * handler supplies items that colour their own layer, and the snapshot is taken after a layout
 * pass and a reload.
 */
#include <gtest/gtest.h>

#include "Sources/QVCollectionView/QVCollectionView.h"
#include "platform/appkit/Snapshot.h"
#include "platform/quartzcore/CALayer.h"

namespace {

using platform::CGPixel;

class ColouredItem : public platform::NSCollectionViewItem {
 public:
  explicit ColouredItem(platform::CGColor color) : color_(color) {}
  // The view must want a layer before the colour is set, as the next call uses that layer.
  void loadView() override {
    auto tile = std::make_shared<platform::NSView>();
    tile->setWantsLayer(true);
    tile->layer()->setBackgroundColor(color_);
    setView(tile);
  }

 private:
  platform::CGColor color_;
};

TEST(QVCollectionViewPixels, AFlowOfColouredItemsShowsEachAtItsPlaceOverTheClearBackground) {
  const platform::CGColor colors[] = {platform::CGColorCreateSRGB(1, 0, 0, 1), platform::CGColorCreateSRGB(0, 1, 0, 1),
                                      platform::CGColorCreateSRGB(0, 0, 1, 1)};
  // The width is 10 + 3 * 50 + 2 * 10 + 10 = 190 and the height 10 + 2 * 50 + 10 + 10 = 130, so
  // six items fill two lines exactly.
  auto view = QVCollectionView::QVCollectionView::make(platform::CGRectMake(0, 0, 190, 130));
  auto layout = std::make_shared<platform::NSCollectionViewFlowLayout>();
  layout->setSectionInset(platform::NSEdgeInsetsMake(10, 10, 10, 10));
  view->collectionView()->setCollectionViewLayout(layout);
  view->numberOfItemsHandler = [](auto&, long) { return 6; };
  view->itemHandler = [&](auto&, const platform::NSIndexPath& path) {
    // Colours repeat every three items, so item 3 is red like item 0.
    return std::make_shared<ColouredItem>(colors[path.item % 3]);
  };
  view->layout();
  view->reloadData();
  // At scale 1 a pixel equals a point, so layout positions serve as pixel positions.
  auto image = platform::Snapshot::image(*view, 1);
  ASSERT_NE(image, nullptr);
  // Three 50-point items a line, 10 apart, inside a 10-point inset; rows count from the top.
  EXPECT_EQ(image->pixelAt(95, 35), (CGPixel{0, 255, 0, 255})) << "item 1's centre";
  // Item 3 opens the second line: x is 10 + 25 = 35 and y is 10 + 50 + 10 + 25 = 95.
  EXPECT_EQ(image->pixelAt(35, 95), (CGPixel{255, 0, 0, 255})) << "item 3's centre";
  EXPECT_EQ(image->pixelAt(5, 5), (CGPixel{0, 0, 0, 0})) << "the clear background inside the inset";
  // The first item ends at x 60 and the second starts at 70, so 65 lies in the gap.
  EXPECT_EQ(image->pixelAt(65, 35), (CGPixel{0, 0, 0, 0})) << "between two items";
}

}  // namespace
