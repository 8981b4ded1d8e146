#pragma once
// QVCollectionView: a view holding a scroll view over a collection view, wired once when it is
// made, whose data, selection, drag-and-drop and flow-layout answers come from optional handlers.
// It is the collection view's data source and delegate (held weakly by it); each question calls its
// handler, or answers a fixed fallback without one, so that a bare view shows one empty section and
// a flow layout keeps its own metrics. Every change of the clip view's bounds (a scroll by any means,
// a resize) calls scrollHandler. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Sources/QVCollectionView/QVCollectionClipView.h"
#include "platform/appkit/NSCollectionView.h"
#include "platform/appkit/NSScrollView.h"
#include "platform/foundation/NotificationCenter.h"

namespace QVCollectionView {

using platform::CGFloat;
using platform::CGSize;
using platform::NSCollectionView;
using platform::NSIndexPath;
using platform::NSIndexPathSet;
using platform::NSInteger;

class QVCollectionView : public platform::NSView,
                         public platform::NSCollectionViewDataSource,
                         public platform::NSCollectionViewDelegateFlowLayout {
 public:
  using Ref = std::shared_ptr<QVCollectionView>;
  QV_ACTION_CLASS(QVCollectionView, platform::NSView)

  // The initialisers: each sets the views up once.
  static Ref make(platform::CGRect frame);
  // A zero frame, then the layout.
  static Ref make(platform::NSCollectionViewLayout::Ref layout);
  ~QVCollectionView() override;

  const platform::NSCollectionView::Ref& collectionView() const { return collectionView_; }
  // No view is no change: the control always has both.
  void setCollectionView(platform::NSCollectionView::Ref view) {
    if (view) collectionView_ = std::move(view);
  }
  const platform::NSScrollView::Ref& scrollView() const { return scrollView_; }
  void setScrollView(platform::NSScrollView::Ref view) {
    if (view) scrollView_ = std::move(view);
  }

  // Registration and reloading go to the collection view.
  void registerItem(platform::NSCollectionViewItemClass itemClass, const std::string& identifier);
  void registerSupplementary(platform::NSViewClass viewClass, const std::string& kind, const std::string& identifier);
  void registerItemNib(const platform::NSNib::Ref& nib, const std::string& identifier);
  void registerSupplementaryNib(const platform::NSNib::Ref& nib, const std::string& kind,
                                const std::string& identifier);
  // The collection view takes the types; this view itself takes none.
  void registerForDraggedTypes(const std::vector<std::string>& types) override;
  void reloadData();
  // The platform's layout, then the scroll view fills the bounds.
  void layout() override;

  // The handlers, each taking the asking collection view first.
  std::function<NSInteger(NSCollectionView&)> numberOfSectionsHandler;
  std::function<NSInteger(NSCollectionView&, NSInteger section)> numberOfItemsHandler;
  std::function<platform::NSCollectionViewItem::Ref(NSCollectionView&, const NSIndexPath&)> itemHandler;
  std::function<platform::NSView::Ref(NSCollectionView&, const std::string& kind, const NSIndexPath&)>
      supplementaryViewHandler;
  std::function<NSIndexPathSet(NSCollectionView&, const NSIndexPathSet&)> shouldSelectHandler;
  std::function<void(NSCollectionView&, const NSIndexPathSet&)> selectHandler;
  std::function<NSIndexPathSet(NSCollectionView&, const NSIndexPathSet&)> shouldDeselectHandler;
  std::function<void(NSCollectionView&, const NSIndexPathSet&)> deselectHandler;
  std::function<void(platform::NSScrollView&, NSCollectionView&)> scrollHandler;
  std::function<bool(NSCollectionView&, const NSIndexPathSet&, const platform::NSEvent&)> canDragHandler;
  std::function<platform::NSPasteboardItem::Ref(NSCollectionView&, const NSIndexPath&)> pasteboardWriterForItemHandler;
  // The proposed index path and drop operation may be changed in place.
  std::function<platform::NSDragOperation(NSCollectionView&, const platform::NSDraggingInfo&, NSIndexPath&,
                                          platform::NSCollectionViewDropOperation&)>
      validateDropHandler;
  std::function<bool(NSCollectionView&, const platform::NSDraggingInfo&, const NSIndexPath&,
                     platform::NSCollectionViewDropOperation)>
      acceptDropHandler;
  std::function<CGSize(NSCollectionView&, const NSIndexPath&)> itemSizeHandler;
  std::function<platform::NSEdgeInsets(NSCollectionView&, NSInteger section)> sectionInsetHandler;
  std::function<CGFloat(NSCollectionView&, NSInteger section)> lineSpacingHandler;
  std::function<CGFloat(NSCollectionView&, NSInteger section)> itemSpacingHandler;
  std::function<CGSize(NSCollectionView&, NSInteger section)> headerSizeHandler;
  std::function<CGSize(NSCollectionView&, NSInteger section)> footerSizeHandler;

  // The data source.
  NSInteger numberOfSections(NSCollectionView& view) override;
  NSInteger numberOfItemsInSection(NSCollectionView& view, NSInteger section) override;
  platform::NSCollectionViewItem::Ref itemForRepresentedObjectAt(NSCollectionView& view,
                                                                 const NSIndexPath& indexPath) override;
  platform::NSView::Ref viewForSupplementaryElementOfKind(NSCollectionView& view, const std::string& kind,
                                                          const NSIndexPath& indexPath) override;
  // The delegate.
  NSIndexPathSet shouldSelectItemsAt(NSCollectionView& view, const NSIndexPathSet& indexPaths) override;
  void didSelectItemsAt(NSCollectionView& view, const NSIndexPathSet& indexPaths) override;
  NSIndexPathSet shouldDeselectItemsAt(NSCollectionView& view, const NSIndexPathSet& indexPaths) override;
  void didDeselectItemsAt(NSCollectionView& view, const NSIndexPathSet& indexPaths) override;
  bool canDragItemsAt(NSCollectionView& view, const NSIndexPathSet& indexPaths, const platform::NSEvent& event) override;
  platform::NSPasteboardItem::Ref pasteboardWriterForItemAt(NSCollectionView& view,
                                                            const NSIndexPath& indexPath) override;
  platform::NSDragOperation validateDrop(NSCollectionView& view, const platform::NSDraggingInfo& info,
                                         NSIndexPath& proposedIndexPath,
                                         platform::NSCollectionViewDropOperation& dropOperation) override;
  bool acceptDrop(NSCollectionView& view, const platform::NSDraggingInfo& info, const NSIndexPath& indexPath,
                  platform::NSCollectionViewDropOperation dropOperation) override;
  // The flow layout's delegate; the layout itself is not handed to the handlers.
  CGSize sizeForItemAt(NSCollectionView& view, platform::NSCollectionViewLayout& layout,
                       const NSIndexPath& indexPath) override;
  platform::NSEdgeInsets insetForSectionAt(NSCollectionView& view, platform::NSCollectionViewLayout& layout,
                                           NSInteger section) override;
  CGFloat minimumLineSpacingForSectionAt(NSCollectionView& view, platform::NSCollectionViewLayout& layout,
                                         NSInteger section) override;
  CGFloat minimumInteritemSpacingForSectionAt(NSCollectionView& view, platform::NSCollectionViewLayout& layout,
                                              NSInteger section) override;
  CGSize referenceSizeForHeaderInSection(NSCollectionView& view, platform::NSCollectionViewLayout& layout,
                                         NSInteger section) override;
  CGSize referenceSizeForFooterInSection(NSCollectionView& view, platform::NSCollectionViewLayout& layout,
                                         NSInteger section) override;

  // Use make(); public for std::make_shared.
  explicit QVCollectionView(platform::CGRect frame);

 private:
  const std::shared_ptr<QVCollectionClipView>& clipView();
  void setupCollectionView();
  void clipViewBoundsChanged(const platform::Notification& notification);

  platform::NSCollectionView::Ref collectionView_ = std::make_shared<platform::NSCollectionView>();
  platform::NSScrollView::Ref scrollView_ = std::make_shared<platform::NSScrollView>();
  std::shared_ptr<QVCollectionClipView> clipView_;
};

}  // namespace QVCollectionView
