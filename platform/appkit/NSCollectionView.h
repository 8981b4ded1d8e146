#pragma once
// NSCollectionView: a flipped document view that shows items in the places its layout gives them.
// The data source (held weakly) says how many sections and items there are and makes each item,
// usually from a class or nib registered under an identifier; the delegate (held weakly) decides
// selection and drag and drop, and, when it is a flow-layout delegate, the flow layout's metrics.
//
// reloadData asks the data source afresh and makes an item for every index path (items are not
// reused), adds their views, then lays out: the layout places the items and gives the document's
// size, which is at least the visible size of the enclosing clip view. A layout pass does the same
// without asking for items again (the first one loads the data).
//
// A click on an item (the driver's) selects it: the delegate's should-select answer is selected
// (with single selection, the others are deselected first through should-deselect), and the did
// calls report it; a click on empty space clears the selection when an empty one is allowed.
// Dragging from an item asks can-drag and one pasteboard writer per dragged item; while the pointer
// moves over a collection view of the window that registered one of the writers' types, that
// view's delegate validates the proposed drop (index path and operation, both of which it may
// change), and releasing after a validation that answered an operation asks it to accept the drop.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/appkit/NSCollectionViewItem.h"
#include "platform/appkit/NSCollectionViewLayout.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSDraggingInfo.h"
#include "platform/appkit/NSView.h"

namespace platform {

class NSCollectionView;

enum class NSCollectionViewDropOperation { On = 0, Before = 1 };

class NSCollectionViewDataSource {
 public:
  virtual ~NSCollectionViewDataSource() = default;
  virtual NSInteger numberOfSections(NSCollectionView& /*collectionView*/) { return 1; }
  virtual NSInteger numberOfItemsInSection(NSCollectionView& collectionView, NSInteger section) = 0;
  virtual NSCollectionViewItem::Ref itemForRepresentedObjectAt(NSCollectionView& collectionView,
                                                               const NSIndexPath& indexPath) = 0;
  virtual NSView::Ref viewForSupplementaryElementOfKind(NSCollectionView& /*collectionView*/,
                                                        const std::string& /*kind*/,
                                                        const NSIndexPath& /*indexPath*/) {
    return nullptr;
  }
};

class NSCollectionViewDelegate {
 public:
  virtual ~NSCollectionViewDelegate() = default;
  virtual NSIndexPathSet shouldSelectItemsAt(NSCollectionView& /*collectionView*/, const NSIndexPathSet& indexPaths) {
    return indexPaths;
  }
  virtual void didSelectItemsAt(NSCollectionView& /*collectionView*/, const NSIndexPathSet& /*indexPaths*/) {}
  virtual NSIndexPathSet shouldDeselectItemsAt(NSCollectionView& /*collectionView*/, const NSIndexPathSet& indexPaths) {
    return indexPaths;
  }
  virtual void didDeselectItemsAt(NSCollectionView& /*collectionView*/, const NSIndexPathSet& /*indexPaths*/) {}
  virtual bool canDragItemsAt(NSCollectionView& /*collectionView*/, const NSIndexPathSet& /*indexPaths*/,
                              const NSEvent& /*event*/) {
    return true;
  }
  virtual NSPasteboardItem::Ref pasteboardWriterForItemAt(NSCollectionView& /*collectionView*/,
                                                          const NSIndexPath& /*indexPath*/) {
    return nullptr;
  }
  virtual NSDragOperation validateDrop(NSCollectionView& /*collectionView*/, const NSDraggingInfo& /*info*/,
                                       NSIndexPath& /*proposedIndexPath*/,
                                       NSCollectionViewDropOperation& /*dropOperation*/) {
    return NSDragOperationNone;
  }
  virtual bool acceptDrop(NSCollectionView& /*collectionView*/, const NSDraggingInfo& /*info*/,
                          const NSIndexPath& /*indexPath*/, NSCollectionViewDropOperation /*dropOperation*/) {
    return false;
  }
};

// The flow layout's metrics; each answers the layout's own property unless overridden (any other
// layout: zero).
class NSCollectionViewDelegateFlowLayout : public NSCollectionViewDelegate {
 public:
  virtual CGSize sizeForItemAt(NSCollectionView& collectionView, NSCollectionViewLayout& layout,
                               const NSIndexPath& indexPath);
  virtual NSEdgeInsets insetForSectionAt(NSCollectionView& collectionView, NSCollectionViewLayout& layout,
                                         NSInteger section);
  virtual CGFloat minimumLineSpacingForSectionAt(NSCollectionView& collectionView, NSCollectionViewLayout& layout,
                                                 NSInteger section);
  virtual CGFloat minimumInteritemSpacingForSectionAt(NSCollectionView& collectionView,
                                                      NSCollectionViewLayout& layout, NSInteger section);
  virtual CGSize referenceSizeForHeaderInSection(NSCollectionView& collectionView, NSCollectionViewLayout& layout,
                                                 NSInteger section);
  virtual CGSize referenceSizeForFooterInSection(NSCollectionView& collectionView, NSCollectionViewLayout& layout,
                                                 NSInteger section);
};

class NSCollectionView : public NSView {
 public:
  using Ref = std::shared_ptr<NSCollectionView>;
  QV_ACTION_CLASS(NSCollectionView, NSView)

  // A flow layout until another is set.
  explicit NSCollectionView(CGRect frame = CGRectZero);

  std::shared_ptr<NSCollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<NSCollectionViewDataSource>& source) { dataSource_ = source; }
  std::shared_ptr<NSCollectionViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<NSCollectionViewDelegate>& delegate) { delegate_ = delegate; }
  const NSCollectionViewLayout::Ref& collectionViewLayout() const { return layout_; }
  // A null layout is ignored; the items are laid out again.
  void setCollectionViewLayout(NSCollectionViewLayout::Ref layout);

  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  bool allowsEmptySelection() const { return allowsEmptySelection_; }
  void setAllowsEmptySelection(bool allows) { allowsEmptySelection_ = allows; }
  // The first colour is the background behind the items.
  const std::vector<NSColor::Ref>& backgroundColors() const { return backgroundColors_; }
  void setBackgroundColors(std::vector<NSColor::Ref> colors) { backgroundColors_ = std::move(colors); }

  // Registrations by identifier; a null class or nib removes the identifier's registration.
  void registerClassForItem(NSCollectionViewItemClass itemClass, const NSUserInterfaceItemIdentifier& identifier);
  void registerNibForItem(const NSNib::Ref& nib, const NSUserInterfaceItemIdentifier& identifier);
  void registerClassForSupplementaryView(NSViewClass viewClass, const std::string& kind,
                                         const NSUserInterfaceItemIdentifier& identifier);
  void registerNibForSupplementaryView(const NSNib::Ref& nib, const std::string& kind,
                                       const NSUserInterfaceItemIdentifier& identifier);
  bool hasItemRegistration(const NSUserInterfaceItemIdentifier& identifier) const;
  // None when nothing is registered under the identifier.
  NSCollectionViewItem::Ref makeItemWithIdentifier(const NSUserInterfaceItemIdentifier& identifier,
                                                   const NSIndexPath& indexPath);
  NSView::Ref makeSupplementaryViewOfKind(const std::string& kind, const NSUserInterfaceItemIdentifier& identifier,
                                          const NSIndexPath& indexPath);

  void reloadData();
  std::size_t reloadCount() const { return reloadCount_; }
  NSInteger numberOfSections() const { return static_cast<NSInteger>(itemCounts_.size()); }
  NSInteger numberOfItemsInSection(NSInteger section) const;
  NSCollectionViewItem::Ref itemAtIndexPath(const NSIndexPath& indexPath) const;
  NSView::Ref supplementaryViewForElementKind(const std::string& kind, const NSIndexPath& indexPath) const;
  std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point) const;

  const NSIndexPathSet& selectionIndexPaths() const { return selection_; }
  // Programmatic selection: no delegate calls.
  void selectItemsAtIndexPaths(const NSIndexPathSet& indexPaths);
  void deselectItemsAtIndexPaths(const NSIndexPathSet& indexPaths);

  bool isFlipped() const override { return true; }
  void layout() override;
  void draw(CGRect dirtyRect) override;
  void mouseDown(const NSEvent& event) override;
  void mouseDragged(const NSEvent& event) override;
  void mouseUp(const NSEvent& event) override;

 private:
  struct Registration {
    NSCollectionViewItemClass itemClass;
    NSViewClass viewClass;
    NSNib::Ref nib;
  };
  struct DropTarget {
    std::weak_ptr<NSCollectionView> view;
    NSIndexPath indexPath;
    NSCollectionViewDropOperation operation = NSCollectionViewDropOperation::On;
    NSDragOperation answer = NSDragOperationNone;
  };
  struct DragSession {
    NSDraggingInfo info;
    std::optional<DropTarget> target;
  };

  void loadItems();
  void placeViews();
  CGSize visibleSize() const;
  void clickAt(const std::optional<NSIndexPath>& indexPath);
  void setSelected(const NSIndexPathSet& indexPaths, bool selected);
  std::optional<DragSession> beginDrag(const NSEvent& event);
  void moveDrag(const NSEvent& event);
  // Where a drop at the point (in this view) would go.
  std::pair<NSIndexPath, NSCollectionViewDropOperation> proposedDrop(CGPoint point) const;
  bool takesAnyOf(const std::vector<NSPasteboardItem::Ref>& items) const;

  std::weak_ptr<NSCollectionViewDataSource> dataSource_;
  std::weak_ptr<NSCollectionViewDelegate> delegate_;
  NSCollectionViewLayout::Ref layout_;
  bool selectable_ = false;
  bool allowsMultipleSelection_ = false;
  bool allowsEmptySelection_ = true;
  std::vector<NSColor::Ref> backgroundColors_;
  std::map<NSUserInterfaceItemIdentifier, Registration> itemRegistrations_;
  std::map<std::pair<std::string, NSUserInterfaceItemIdentifier>, Registration> supplementaryRegistrations_;
  bool loaded_ = false;
  std::size_t reloadCount_ = 0;
  std::vector<NSInteger> itemCounts_;
  std::map<NSIndexPath, NSCollectionViewItem::Ref> items_;
  std::map<std::pair<std::string, NSInteger>, NSView::Ref> supplementaryViews_;
  NSIndexPathSet selection_;
  std::optional<NSIndexPath> pressed_;
  bool dragTried_ = false;
  std::optional<DragSession> drag_;
};

}  // namespace platform
