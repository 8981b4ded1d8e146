/*
 * Sets up a collection view inside a scroll view and passes each question the platform asks to an
 * optional handler. make() constructs the object and then wires it, a step that needs a shared
 * pointer already owning the view. After that, control comes from outside: the collection view
 * calls the data source, delegate and flow-layout methods, which call the matching handler or give
 * a fallback. Bounds changes take another path, from the clip view through the notification centre
 * to scrollHandler, and the destructor ends that registration.
 */
#include "Sources/QVCollectionView/QVCollectionView.h"

#include "platform/foundation/CallCopy.h"

namespace QVCollectionView {

using platform::NSCollectionViewDelegateFlowLayout;

// Does no wiring: setupCollectionView() calls shared_from_this(), which throws std::bad_weak_ptr
// while no shared pointer owns the object yet. A view built without make() therefore has no
// delegate, data source or subviews.
QVCollectionView::QVCollectionView(platform::CGRect frame) : NSView(frame) {}

// The order matters: std::make_shared first gives the view its owner, and only then can the setup
// hand out a shared pointer to it.
QVCollectionView::Ref QVCollectionView::make(platform::CGRect frame) {
  auto view = std::make_shared<QVCollectionView>(frame);
  view->setupCollectionView();
  return view;
}

// Goes through the frame version, so the delegate and data source are already in place when the
// layout arrives. The view stays at zero size until its owner gives it a frame.
QVCollectionView::Ref QVCollectionView::make(platform::NSCollectionViewLayout::Ref layout) {
  auto view = make(platform::CGRectZero);
  view->collectionView_->setCollectionViewLayout(std::move(layout));
  return view;
}

// Ends the registration made in setupCollectionView(), which names this object as its observer. A
// destructor's body runs before the members are destroyed, so the scroll and collection views
// still exist at this point.
QVCollectionView::~QVCollectionView() { platform::NotificationCenter::defaultCenter().removeObserver(*this); }

// Makes the clip view on the first call and returns the same one afterwards.
const std::shared_ptr<QVCollectionClipView>& QVCollectionView::clipView() {
  if (!clipView_) {
    clipView_ = std::make_shared<QVCollectionClipView>();
    // Without this the clip view would post no bounds changes, and scrollHandler would never hear
    // of a scroll.
    clipView_->setPostsBoundsChangedNotifications(true);
  }
  return clipView_;
}

void QVCollectionView::setupCollectionView() {
  // The clip view goes in before the document view, because a scroll view keeps its document
  // inside its clip view.
  scrollView_->setContentView(clipView());
  scrollView_->setDocumentView(collectionView_);
  scrollView_->setBorderType(platform::NSBorderType::NoBorder);
  scrollView_->setContentInsets(platform::NSEdgeInsetsZero);
  // Works together with the clear background colour set on the collection view below: both must be
  // see-through for what lies behind this view to show.
  scrollView_->setDrawsBackground(false);
  scrollView_->setScrollerStyle(platform::NSScrollerStyle::Overlay);
  scrollView_->setAutoresizingMask(platform::NSViewWidthSizable | platform::NSViewHeightSizable);
  addSubview(scrollView_);
  // The cast keeps the same ownership count and only restores the derived type, which both the
  // delegate and the data source interfaces need.
  auto self = std::static_pointer_cast<QVCollectionView>(shared_from_this());
  collectionView_->setDelegate(self);
  collectionView_->setDataSource(self);
  // At most one item is selected at a time, and the selection may also be empty.
  collectionView_->setAllowsMultipleSelection(false);
  collectionView_->setAllowsEmptySelection(true);
  collectionView_->setSelectable(true);
  collectionView_->setBackgroundColors({platform::NSColor::clearColor()});
  // Many views can post this notification, so the registration is limited to this scroll view's
  // clip view. The lambda captures nothing and receives the view as its observer argument, so it
  // doesn't itself keep the view alive.
  platform::NotificationCenter::defaultCenter().addObserver(
      *this,
      [](platform::Object& observer, const platform::Notification& notification) {
        static_cast<QVCollectionView&>(observer).clipViewBoundsChanged(notification);
      },
      platform::NSViewBoundsDidChangeNotification, platform::Value(scrollView_->contentView()));
}

void QVCollectionView::clipViewBoundsChanged(const platform::Notification& notification) {
  // The sender must be the content view of the scroll view held now; any other sender, or a
  // missing scrollHandler, makes this a no-op.
  if (notification.object.object() != scrollView_->contentView() || !scrollHandler) return;
  platform::callCopy(scrollHandler, *scrollView_, *collectionView_);
}

// An identifier has to be registered, by class here or by nib below, before itemHandler asks the
// collection view to make an item with it.
void QVCollectionView::registerItem(platform::NSCollectionViewItemClass itemClass, const std::string& identifier) {
  collectionView_->registerClassForItem(std::move(itemClass), identifier);
}

void QVCollectionView::registerSupplementary(platform::NSViewClass viewClass, const std::string& kind,
                                             const std::string& identifier) {
  collectionView_->registerClassForSupplementaryView(std::move(viewClass), kind, identifier);
}

void QVCollectionView::registerItemNib(const platform::NSNib::Ref& nib, const std::string& identifier) {
  collectionView_->registerNibForItem(nib, identifier);
}

void QVCollectionView::registerSupplementaryNib(const platform::NSNib::Ref& nib, const std::string& kind,
                                                const std::string& identifier) {
  collectionView_->registerNibForSupplementaryView(nib, kind, identifier);
}

// The base class is not called, so drops are aimed at the collection view, which then asks
// validateDrop() and acceptDrop() here.
void QVCollectionView::registerForDraggedTypes(const std::vector<std::string>& types) {
  collectionView_->registerForDraggedTypes(types);
}

// The handlers are plain fields, so assigning one refreshes nothing; call this afterwards to have
// the counts and items asked for again.
void QVCollectionView::reloadData() { collectionView_->reloadData(); }

void QVCollectionView::layout() {
  NSView::layout();
  // Uses the bounds, not the frame, because a subview's frame is in its parent's coordinates: a
  // 300 by 200 view placed at (20, 30) gives its scroll view (0, 0, 300, 200).
  scrollView_->setFrame(bounds());
}

NSInteger QVCollectionView::numberOfSections(NSCollectionView& view) {
  return numberOfSectionsHandler ? platform::callCopy(numberOfSectionsHandler, view) : 1;
}

NSInteger QVCollectionView::numberOfItemsInSection(NSCollectionView& view, NSInteger section) {
  return numberOfItemsHandler ? platform::callCopy(numberOfItemsHandler, view, section) : 0;
}

platform::NSCollectionViewItem::Ref QVCollectionView::itemForRepresentedObjectAt(NSCollectionView& view,
                                                                                 const NSIndexPath& indexPath) {
  // The plain item stands in only for a missing handler; what a handler returns is passed on as it
  // is, so it should be a real item.
  return itemHandler ? platform::callCopy(itemHandler, view, indexPath)
                     : std::make_shared<platform::NSCollectionViewItem>();
}

platform::NSView::Ref QVCollectionView::viewForSupplementaryElementOfKind(NSCollectionView& view,
                                                                          const std::string& kind,
                                                                          const NSIndexPath& indexPath) {
  // Two cases end in the empty view: no handler, and a handler that returns null for this kind or
  // index path.
  auto supplied =
      supplementaryViewHandler ? platform::callCopy(supplementaryViewHandler, view, kind, indexPath) : nullptr;
  return supplied ? supplied : std::make_shared<platform::NSView>();
}

// The returned set is what may be selected, so the fallback allows everything. Asked about items 0
// and 1, a handler that returns only item 0 blocks item 1.
NSIndexPathSet QVCollectionView::shouldSelectItemsAt(NSCollectionView& view, const NSIndexPathSet& indexPaths) {
  return shouldSelectHandler ? platform::callCopy(shouldSelectHandler, view, indexPaths) : indexPaths;
}

void QVCollectionView::didSelectItemsAt(NSCollectionView& view, const NSIndexPathSet& indexPaths) {
  if (selectHandler) platform::callCopy(selectHandler, view, indexPaths);
}

// Same rule as for selecting: paths left out of the answer stay selected.
NSIndexPathSet QVCollectionView::shouldDeselectItemsAt(NSCollectionView& view, const NSIndexPathSet& indexPaths) {
  return shouldDeselectHandler ? platform::callCopy(shouldDeselectHandler, view, indexPaths) : indexPaths;
}

void QVCollectionView::didDeselectItemsAt(NSCollectionView& view, const NSIndexPathSet& indexPaths) {
  if (deselectHandler) platform::callCopy(deselectHandler, view, indexPaths);
}

bool QVCollectionView::canDragItemsAt(NSCollectionView& view, const NSIndexPathSet& indexPaths,
                                      const platform::NSEvent& event) {
  // Saying yes here is not enough to start a drag: the item also needs a pasteboard writer, and
  // without pasteboardWriterForItemHandler that is null, so a bare view drags nothing.
  return canDragHandler ? platform::callCopy(canDragHandler, view, indexPaths, event) : true;
}

platform::NSPasteboardItem::Ref QVCollectionView::pasteboardWriterForItemAt(NSCollectionView& view,
                                                                            const NSIndexPath& indexPath) {
  return pasteboardWriterForItemHandler ? platform::callCopy(pasteboardWriterForItemHandler, view, indexPath)
                                        : nullptr;
}

platform::NSDragOperation QVCollectionView::validateDrop(NSCollectionView& view, const platform::NSDraggingInfo& info,
                                                         NSIndexPath& proposedIndexPath,
                                                         platform::NSCollectionViewDropOperation& dropOperation) {
  // The index path and operation are passed by reference, so a handler can redirect the drop, for
  // example from on an item to before it. The fallback refuses every drop.
  return validateDropHandler ? platform::callCopy(validateDropHandler, view, info, proposedIndexPath, dropOperation)
                             : platform::NSDragOperationNone;
}

bool QVCollectionView::acceptDrop(NSCollectionView& view, const platform::NSDraggingInfo& info,
                                  const NSIndexPath& indexPath, platform::NSCollectionViewDropOperation dropOperation) {
  return acceptDropHandler ? platform::callCopy(acceptDropHandler, view, info, indexPath, dropOperation) : false;
}

// Without a handler, the flow rule: a flow layout's own metric, zero for any other layout.
CGSize QVCollectionView::sizeForItemAt(NSCollectionView& view, platform::NSCollectionViewLayout& layout,
                                       const NSIndexPath& indexPath) {
  // The call is qualified with the base class on purpose: the bare name would call this override
  // again without end. The other flow-layout fallbacks below do the same.
  return itemSizeHandler ? platform::callCopy(itemSizeHandler, view, indexPath)
                         : NSCollectionViewDelegateFlowLayout::sizeForItemAt(view, layout, indexPath);
}

platform::NSEdgeInsets QVCollectionView::insetForSectionAt(NSCollectionView& view,
                                                           platform::NSCollectionViewLayout& layout, NSInteger section) {
  return sectionInsetHandler ? platform::callCopy(sectionInsetHandler, view, section)
                             : NSCollectionViewDelegateFlowLayout::insetForSectionAt(view, layout, section);
}

CGFloat QVCollectionView::minimumLineSpacingForSectionAt(NSCollectionView& view,
                                                         platform::NSCollectionViewLayout& layout, NSInteger section) {
  // Spacing between successive lines of items; the spacing between neighbours within one line is
  // asked for separately below.
  return lineSpacingHandler
             ? platform::callCopy(lineSpacingHandler, view, section)
             : NSCollectionViewDelegateFlowLayout::minimumLineSpacingForSectionAt(view, layout, section);
}

CGFloat QVCollectionView::minimumInteritemSpacingForSectionAt(NSCollectionView& view,
                                                              platform::NSCollectionViewLayout& layout,
                                                              NSInteger section) {
  return itemSpacingHandler
             ? platform::callCopy(itemSpacingHandler, view, section)
             : NSCollectionViewDelegateFlowLayout::minimumInteritemSpacingForSectionAt(view, layout, section);
}

CGSize QVCollectionView::referenceSizeForHeaderInSection(NSCollectionView& view,
                                                         platform::NSCollectionViewLayout& layout, NSInteger section) {
  // A flow layout shows no header for a zero size, so supplementaryViewHandler alone doesn't make
  // headers appear; the size must come from here or from the layout. Footers work the same way.
  return headerSizeHandler
             ? platform::callCopy(headerSizeHandler, view, section)
             : NSCollectionViewDelegateFlowLayout::referenceSizeForHeaderInSection(view, layout, section);
}

CGSize QVCollectionView::referenceSizeForFooterInSection(NSCollectionView& view,
                                                         platform::NSCollectionViewLayout& layout, NSInteger section) {
  return footerSizeHandler
             ? platform::callCopy(footerSizeHandler, view, section)
             : NSCollectionViewDelegateFlowLayout::referenceSizeForFooterInSection(view, layout, section);
}

}  // namespace QVCollectionView
