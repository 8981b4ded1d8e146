/*
 * Works out the frames of a flow layout in one pass and answers later queries from the stored
 * results. prepareLayout empties both frame maps, walks the sections in order while a running
 * offset grows, and finishes by setting the content size. The frame lookups only read what the
 * latest pass stored, so a change of data, metrics or visible size shows after the next pass. The
 * flow-layout delegate's base methods read the layout's own properties, which lets a delegate
 * override just some of the metrics.
 */
#include "platform/appkit/NSCollectionViewLayout.h"

#include <algorithm>

#include "platform/appkit/NSClipView.h"
#include "platform/appkit/NSCollectionView.h"

namespace platform {

namespace {

// Null for any other kind of layout, which the metric methods below turn into zero.
NSCollectionViewFlowLayout* flow(NSCollectionViewLayout& layout) {
  return dynamic_cast<NSCollectionViewFlowLayout*>(&layout);
}

// Frames are worked out along a line (across) and from line to line (along); a horizontal layout's
// lines run down the view.
CGRect oriented(bool horizontal, CGFloat across, CGFloat along, CGFloat acrossExtent, CGFloat alongExtent) {
  // With across 10, along 60 and extents 50 and 30, a vertical layout gives x 10, y 60, 50 wide,
  // 30 high; a horizontal one gives x 60, y 10, 30 wide, 50 high.
  return horizontal ? CGRectMake(along, across, alongExtent, acrossExtent)
                    : CGRectMake(across, along, acrossExtent, alongExtent);
}

}  // namespace

CGSize NSCollectionViewDelegateFlowLayout::sizeForItemAt(NSCollectionView&, NSCollectionViewLayout& layout,
                                                         const NSIndexPath&) {
  auto* f = flow(layout);
  return f ? f->itemSize() : CGSizeZero;
}

NSEdgeInsets NSCollectionViewDelegateFlowLayout::insetForSectionAt(NSCollectionView&, NSCollectionViewLayout& layout,
                                                                   NSInteger) {
  auto* f = flow(layout);
  return f ? f->sectionInset() : NSEdgeInsetsZero;
}

CGFloat NSCollectionViewDelegateFlowLayout::minimumLineSpacingForSectionAt(NSCollectionView&,
                                                                           NSCollectionViewLayout& layout, NSInteger) {
  auto* f = flow(layout);
  return f ? f->minimumLineSpacing() : 0;
}

CGFloat NSCollectionViewDelegateFlowLayout::minimumInteritemSpacingForSectionAt(NSCollectionView&,
                                                                                NSCollectionViewLayout& layout,
                                                                                NSInteger) {
  auto* f = flow(layout);
  return f ? f->minimumInteritemSpacing() : 0;
}

CGSize NSCollectionViewDelegateFlowLayout::referenceSizeForHeaderInSection(NSCollectionView&,
                                                                           NSCollectionViewLayout& layout, NSInteger) {
  auto* f = flow(layout);
  return f ? f->headerReferenceSize() : CGSizeZero;
}

CGSize NSCollectionViewDelegateFlowLayout::referenceSizeForFooterInSection(NSCollectionView&,
                                                                           NSCollectionViewLayout& layout, NSInteger) {
  auto* f = flow(layout);
  return f ? f->footerReferenceSize() : CGSizeZero;
}

void NSCollectionViewFlowLayout::prepareLayout(NSCollectionView& collectionView) {
  itemFrames_.clear();
  supplementaryFrames_.clear();
  // The collection view holds its delegate weakly; this shared pointer keeps it alive while
  // metrics refers to it.
  auto delegate = std::dynamic_pointer_cast<NSCollectionViewDelegateFlowLayout>(collectionView.delegate());
  // A plain base object answers from this layout's properties, so the loop below needs no separate
  // path for a missing or different delegate.
  NSCollectionViewDelegateFlowLayout defaults;
  NSCollectionViewDelegateFlowLayout& metrics = delegate ? *delegate : defaults;
  const bool horizontal = scrollDirection_ == NSCollectionViewScrollDirection::Horizontal;
  auto superview = collectionView.superview();
  // Inside a clip view the visible size sets the line length, since the document itself may be
  // larger than what is visible.
  CGSize visible = superview && dynamic_cast<NSClipView*>(superview.get()) ? superview->bounds().size
                                                                           : collectionView.frame().size;
  const CGFloat acrossExtent = horizontal ? visible.height : visible.width;
  auto acrossOf = [&](CGSize size) { return horizontal ? size.height : size.width; };
  auto alongOf = [&](CGSize size) { return horizontal ? size.width : size.height; };

  CGFloat along = 0;
  // The count is the one stored in the collection view, so its data must be loaded before this
  // pass.
  for (NSInteger section = 0; section < collectionView.numberOfSections(); ++section) {
    CGSize header = metrics.referenceSizeForHeaderInSection(collectionView, *this, section);
    // Only the extent along the scroll direction counts: the header spans the full visible extent,
    // outside the section inset, and zero means no frame and no space.
    if (alongOf(header) > 0) {
      supplementaryFrames_[{NSCollectionElementKindSectionHeader, section}] =
          oriented(horizontal, 0, along, acrossExtent, alongOf(header));
      along += alongOf(header);
    }
    NSEdgeInsets inset = metrics.insetForSectionAt(collectionView, *this, section);
    const CGFloat lineStart = horizontal ? inset.top : inset.left;
    const CGFloat lineEnd = acrossExtent - (horizontal ? inset.bottom : inset.right);
    const CGFloat lineSpacing = metrics.minimumLineSpacingForSectionAt(collectionView, *this, section);
    const CGFloat itemSpacing = metrics.minimumInteritemSpacingForSectionAt(collectionView, *this, section);
    along += horizontal ? inset.left : inset.top;
    CGFloat across = lineStart;
    CGFloat lineDepth = 0;
    const NSInteger count = collectionView.numberOfItemsInSection(section);
    for (NSInteger item = 0; item < count; ++item) {
      NSIndexPath indexPath{section, item};
      CGSize size = metrics.sizeForItemAt(collectionView, *this, indexPath);
      // A line holds at least one item, however wide.
      if (across > lineStart && across + acrossOf(size) > lineEnd) {
        // With a visible width of 200, side insets of 10, items 50 wide and spacing 10, items
        // start at 10, 70 and 130; a fourth would end at 240, past 190, so it wraps.
        along += lineDepth + lineSpacing;
        across = lineStart;
        lineDepth = 0;
      }
      itemFrames_[indexPath] = oriented(horizontal, across, along, acrossOf(size), alongOf(size));
      across += acrossOf(size) + itemSpacing;
      // The deepest item sets where the next line starts; shallower ones stay aligned to the
      // line's leading edge.
      lineDepth = std::max(lineDepth, alongOf(size));
    }
    // Closes the last line without line spacing. An empty section adds no depth here but keeps its
    // insets.
    along += lineDepth + (horizontal ? inset.right : inset.bottom);
    CGSize footer = metrics.referenceSizeForFooterInSection(collectionView, *this, section);
    if (alongOf(footer) > 0) {
      supplementaryFrames_[{NSCollectionElementKindSectionFooter, section}] =
          oriented(horizontal, 0, along, acrossExtent, alongOf(footer));
      along += alongOf(footer);
    }
  }
  contentSize_ = horizontal ? CGSize{along, acrossExtent} : CGSize{acrossExtent, along};
}

std::optional<CGRect> NSCollectionViewFlowLayout::frameForItem(const NSIndexPath& indexPath) const {
  auto found = itemFrames_.find(indexPath);
  if (found == itemFrames_.end()) return std::nullopt;
  return found->second;
}

std::optional<CGRect> NSCollectionViewFlowLayout::frameForSupplementaryView(const std::string& kind,
                                                                            const NSIndexPath& indexPath) const {
  // Frames are stored by kind and section, so the item part of the index path is ignored.
  auto found = supplementaryFrames_.find({kind, indexPath.section});
  if (found == supplementaryFrames_.end()) return std::nullopt;
  return found->second;
}

}  // namespace platform
