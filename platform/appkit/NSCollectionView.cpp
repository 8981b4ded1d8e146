/*
 * Builds items and section views from a data source, puts them where the layout says, and turns
 * mouse events into selection and drags. Loading throws the old views away and asks for new items;
 * placing moves or hides what exists and adds a section view once the layout gives it a frame. The
 * map of items covers the whole data, not just the visible part, and hit testing and selection
 * rely on it. A drag lasts from the first movement to the release, and its target, perhaps in
 * another collection view, is worked out again on every movement.
 */
#include "platform/appkit/NSCollectionView.h"

#include <algorithm>

#include "platform/appkit/NSClipView.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSWindow.h"

namespace platform {

namespace {

NSIndexPathSet without(const NSIndexPathSet& from, const NSIndexPathSet& taken) {
  NSIndexPathSet rest;
  // Needs both sets in the same sorted order. Items 0, 1 and 2 less item 1 leave 0 and 2.
  std::set_difference(from.begin(), from.end(), taken.begin(), taken.end(), std::inserter(rest, rest.end()));
  return rest;
}

NSCollectionView::Ref collectionViewAt(const NSWindow& window, CGPoint locationInWindow) {
  // The hit view may lie deep inside an item, so the search climbs to the nearest collection view
  // around it.
  for (auto view = window.rootView()->hitTest(locationInWindow); view; view = view->superview())
    if (auto collection = std::dynamic_pointer_cast<NSCollectionView>(view)) return collection;
  return nullptr;
}

}  // namespace

NSCollectionView::NSCollectionView(CGRect frame)
    : NSView(frame), layout_(std::make_shared<NSCollectionViewFlowLayout>()) {}

void NSCollectionView::setCollectionViewLayout(NSCollectionViewLayout::Ref layout) {
  // Ignoring null keeps layout_ set from construction on; placeViews uses it unchecked.
  if (!layout) return;
  layout_ = std::move(layout);
  if (loaded_) placeViews();
}

void NSCollectionView::registerClassForItem(NSCollectionViewItemClass itemClass,
                                            const NSUserInterfaceItemIdentifier& identifier) {
  // A registration replaces the earlier one for the identifier, whether class or nib, and a null
  // class removes it.
  if (itemClass)
    itemRegistrations_[identifier] = {std::move(itemClass), nullptr, nullptr};
  else
    itemRegistrations_.erase(identifier);
}

void NSCollectionView::registerNibForItem(const NSNib::Ref& nib, const NSUserInterfaceItemIdentifier& identifier) {
  if (nib)
    itemRegistrations_[identifier] = {nullptr, nullptr, nib};
  else
    itemRegistrations_.erase(identifier);
}

void NSCollectionView::registerClassForSupplementaryView(NSViewClass viewClass, const std::string& kind,
                                                         const NSUserInterfaceItemIdentifier& identifier) {
  // The kind is part of the key, so a header and a footer can share an identifier.
  if (viewClass)
    supplementaryRegistrations_[{kind, identifier}] = {nullptr, std::move(viewClass), nullptr};
  else
    supplementaryRegistrations_.erase({kind, identifier});
}

void NSCollectionView::registerNibForSupplementaryView(const NSNib::Ref& nib, const std::string& kind,
                                                       const NSUserInterfaceItemIdentifier& identifier) {
  if (nib)
    supplementaryRegistrations_[{kind, identifier}] = {nullptr, nullptr, nib};
  else
    supplementaryRegistrations_.erase({kind, identifier});
}

bool NSCollectionView::hasItemRegistration(const NSUserInterfaceItemIdentifier& identifier) const {
  return itemRegistrations_.count(identifier) > 0;
}

NSCollectionViewItem::Ref NSCollectionView::makeItemWithIdentifier(const NSUserInterfaceItemIdentifier& identifier,
                                                                   const NSIndexPath& /*indexPath*/) {
  auto found = itemRegistrations_.find(identifier);
  if (found == itemRegistrations_.end()) return nullptr;
  // Every call makes a new item. A registration by nib holds no class to call and gives a plain
  // item.
  auto item = found->second.itemClass ? found->second.itemClass() : std::make_shared<NSCollectionViewItem>();
  if (item) item->setIdentifier(identifier);
  return item;
}

NSView::Ref NSCollectionView::makeSupplementaryViewOfKind(const std::string& kind,
                                                          const NSUserInterfaceItemIdentifier& identifier,
                                                          const NSIndexPath& /*indexPath*/) {
  auto found = supplementaryRegistrations_.find({kind, identifier});
  if (found == supplementaryRegistrations_.end()) return nullptr;
  return found->second.viewClass ? found->second.viewClass() : std::make_shared<NSView>();
}

NSInteger NSCollectionView::numberOfItemsInSection(NSInteger section) const {
  // Zero for an unknown section also serves proposedDrop, which asks about section 0 when there
  // are none.
  if (section < 0 || section >= numberOfSections()) return 0;
  return itemCounts_[static_cast<std::size_t>(section)];
}

NSCollectionViewItem::Ref NSCollectionView::itemAtIndexPath(const NSIndexPath& indexPath) const {
  auto found = items_.find(indexPath);
  return found == items_.end() ? nullptr : found->second;
}

NSView::Ref NSCollectionView::supplementaryViewForElementKind(const std::string& kind,
                                                              const NSIndexPath& indexPath) const {
  // Section views are stored by section alone; the item index of the path plays no part.
  auto found = supplementaryViews_.find({kind, indexPath.section});
  return found == supplementaryViews_.end() ? nullptr : found->second;
}

void NSCollectionView::reloadData() {
  loadItems();
  placeViews();
}

void NSCollectionView::loadItems() {
  // Set even when there is no data source, so layout does not load again by itself; later data
  // needs reloadData.
  loaded_ = true;
  ++reloadCount_;
  // The views must leave the hierarchy before the maps are cleared, as the maps are how they are
  // found. The check avoids loading a view only to remove it.
  for (const auto& [indexPath, item] : items_)
    if (item->isViewLoaded()) item->view()->removeFromSuperview();
  for (const auto& [key, view] : supplementaryViews_) view->removeFromSuperview();
  items_.clear();
  supplementaryViews_.clear();
  itemCounts_.clear();
  auto source = dataSource();
  if (!source) return;
  NSInteger sections = std::max<NSInteger>(0, source->numberOfSections(*this));
  for (NSInteger section = 0; section < sections; ++section) {
    NSInteger count = std::max<NSInteger>(0, source->numberOfItemsInSection(*this, section));
    itemCounts_.push_back(count);
    for (NSInteger index = 0; index < count; ++index) {
      NSIndexPath indexPath{section, index};
      auto item = source->itemForRepresentedObjectAt(*this, indexPath);
      // A missing item leaves a gap: it still counts in itemCounts_, but it has no entry in items_
      // and cannot be clicked or stay selected.
      if (!item) continue;
      // Selection carries over a reload by position: if item 2 was selected, whatever is now at 2
      // is selected.
      item->setSelected(selection_.count(indexPath) > 0);
      items_[indexPath] = item;
      addSubview(item->view());
    }
  }
  // Selected index paths that no longer exist are dropped.
  std::erase_if(selection_, [&](const NSIndexPath& indexPath) { return items_.count(indexPath) == 0; });
}

CGSize NSCollectionView::visibleSize() const {
  auto parent = superview();
  // Inside a clip view the clip's frame is the visible part; this view's own frame may be far
  // larger.
  return parent && dynamic_cast<NSClipView*>(parent.get()) ? parent->frame().size : frame().size;
}

void NSCollectionView::placeViews() {
  // The layout must prepare with the current counts before it is asked for frames and the content
  // size below.
  layout_->prepareLayout(*this);
  auto source = dataSource();
  for (NSInteger section = 0; source && section < numberOfSections(); ++section)
    for (const char* kind : {NSCollectionElementKindSectionHeader, NSCollectionElementKindSectionFooter}) {
      auto place = layout_->frameForSupplementaryView(kind, {section, 0});
      auto key = std::make_pair(std::string(kind), section);
      // Each section view is requested once and then kept. If the data source returns null, it is
      // asked again on the next pass.
      if (place && !supplementaryViews_.count(key))
        if (auto view = source->viewForSupplementaryElementOfKind(*this, kind, {section, 0})) {
          supplementaryViews_[key] = view;
          addSubview(view);
        }
      if (auto found = supplementaryViews_.find(key); found != supplementaryViews_.end()) {
        // A view the layout no longer places is hidden, not dropped, and comes back when it has a
        // frame again.
        found->second->setHidden(!place);
        if (place) found->second->setFrame(*place);
      }
    }
  for (const auto& [indexPath, item] : items_) {
    auto place = layout_->frameForItem(indexPath);
    // Hiding also takes the item out of indexPathForItemAtPoint, so a stale frame cannot catch
    // clicks.
    item->view()->setHidden(!place);
    if (place) item->view()->setFrame(*place);
  }
  CGSize content = layout_->collectionViewContentSize();
  CGSize visible = visibleSize();
  // Content of 300 by 200 in a clip of 400 by 150 gives 400 by 200, so the background and clicks
  // beside the items cover the whole visible area. Outside a clip view the visible size is the
  // current frame, so the view grows but does not shrink.
  CGSize size{std::max(content.width, visible.width), std::max(content.height, visible.height)};
  if (size != frame().size) setFrameSize(size);
  // Setting the same origin again makes the clip view limit it to the new size: scrolled to 500
  // with content now 600 high in a clip of 200, it moves to 400.
  if (auto clip = std::dynamic_pointer_cast<NSClipView>(superview())) clip->setBoundsOrigin(clip->bounds().origin);
}

void NSCollectionView::layout() {
  NSView::layout();
  if (!loaded_) loadItems();
  placeViews();
}

void NSCollectionView::draw(CGRect /*dirtyRect*/) {
  if (backgroundColors_.empty() || !backgroundColors_.front() || !NSGraphicsContext::currentContext()) return;
  backgroundColors_.front()->setFill();
  NSRectFillUsingOperation(bounds(), NSCompositingOperation::SourceOver);
}

std::optional<NSIndexPath> NSCollectionView::indexPathForItemAtPoint(CGPoint point) const {
  for (const auto& [indexPath, item] : items_) {
    const auto& view = item->view();
    // The point is in this view's coordinates, as are the item views' frames. The first match wins
    // where items overlap.
    if (!view->isHidden() && NSMouseInRect(point, view->frame(), true)) return indexPath;
  }
  return std::nullopt;
}

// Updates the set and the items together without telling the delegate; clickAt does the asking and
// telling around it.
void NSCollectionView::setSelected(const NSIndexPathSet& indexPaths, bool selected) {
  for (const auto& indexPath : indexPaths) {
    if (selected)
      selection_.insert(indexPath);
    else
      selection_.erase(indexPath);
    if (auto item = itemAtIndexPath(indexPath)) item->setSelected(selected);
  }
}

void NSCollectionView::selectItemsAtIndexPaths(const NSIndexPathSet& indexPaths) { setSelected(indexPaths, true); }

void NSCollectionView::deselectItemsAtIndexPaths(const NSIndexPathSet& indexPaths) { setSelected(indexPaths, false); }

void NSCollectionView::clickAt(const std::optional<NSIndexPath>& indexPath) {
  auto listener = delegate();
  auto deselect = [&](const NSIndexPathSet& proposed) {
    if (proposed.empty()) return;
    // This must be a copy: `proposed` can be selection_ itself, which setSelected changes while
    // going through the paths.
    NSIndexPathSet allowed = listener ? listener->shouldDeselectItemsAt(*this, proposed) : proposed;
    // The delegate may answer with other paths; only those really selected are kept, so
    // didDeselectItemsAt reports real changes.
    std::erase_if(allowed, [&](const NSIndexPath& path) { return selection_.count(path) == 0; });
    if (allowed.empty()) return;
    setSelected(allowed, false);
    if (listener) listener->didDeselectItemsAt(*this, allowed);
  };
  if (!indexPath) {
    if (allowsEmptySelection_) deselect(selection_);
    return;
  }
  // A click on a selected item changes nothing, which keeps a multiple selection whole for a drag
  // that may follow.
  if (selection_.count(*indexPath)) return;
  NSIndexPathSet allowed = listener ? listener->shouldSelectItemsAt(*this, {*indexPath}) : NSIndexPathSet{*indexPath};
  std::erase_if(allowed, [&](const NSIndexPath& path) { return items_.count(path) == 0; });
  if (allowed.empty()) return;
  // With item 1 selected, a click on item 3 first deselects 1 and then selects 3. If the delegate
  // refuses the deselection, both end up selected.
  if (!allowsMultipleSelection_) deselect(without(selection_, allowed));
  setSelected(allowed, true);
  if (listener) listener->didSelectItemsAt(*this, allowed);
}

void NSCollectionView::mouseDown(const NSEvent& event) {
  auto indexPath = indexPathForItemAtPoint(convertPointFromView(event.locationInWindow, nullptr));
  // Recorded even when items are not selectable, so such an item can still be dragged.
  pressed_ = indexPath;
  dragTried_ = false;
  drag_.reset();
  if (selectable_) clickAt(indexPath);
}

std::optional<NSCollectionView::DragSession> NSCollectionView::beginDrag(const NSEvent& event) {
  auto listener = delegate();
  if (!listener || !pressed_) return std::nullopt;
  // Pressing a selected item drags the whole selection; pressing an unselected one, as when
  // selecting was refused, drags that item alone.
  NSIndexPathSet dragged = selection_.count(*pressed_) ? selection_ : NSIndexPathSet{*pressed_};
  if (!listener->canDragItemsAt(*this, dragged, event)) return std::nullopt;
  DragSession session;
  for (const auto& indexPath : dragged)
    if (auto writer = listener->pasteboardWriterForItemAt(*this, indexPath)) session.info.items.push_back(writer);
  // Items without a writer are left out, and if none has one there is no drag.
  if (session.info.items.empty()) return std::nullopt;
  session.info.draggingSource = shared_from_this();
  return session;
}

bool NSCollectionView::takesAnyOf(const std::vector<NSPasteboardItem::Ref>& items) const {
  const auto& taken = registeredDraggedTypes();
  // One matching type on one item is enough to accept the whole drag as a candidate.
  for (const auto& item : items)
    for (const auto& type : item->types())
      if (std::find(taken.begin(), taken.end(), type) != taken.end()) return true;
  return false;
}

std::pair<NSIndexPath, NSCollectionViewDropOperation> NSCollectionView::proposedDrop(CGPoint point) const {
  if (auto indexPath = indexPathForItemAtPoint(point)) return {*indexPath, NSCollectionViewDropOperation::On};
  // Away from the items the drop goes after the last one: with sections of 3 and 5 items, to index
  // 5 of section 1; with no sections, to index 0 of section 0.
  NSInteger section = std::max<NSInteger>(0, numberOfSections() - 1);
  return {{section, numberOfItemsInSection(section)}, NSCollectionViewDropOperation::Before};
}

void NSCollectionView::moveDrag(const NSEvent& event) {
  auto owner = window();
  auto destination = owner ? collectionViewAt(*owner, event.locationInWindow) : nullptr;
  // Cleared first, so that a release after leaving a valid target drops nothing.
  drag_->target.reset();
  if (!destination || !destination->takesAnyOf(drag_->info.items)) return;
  auto listener = destination->delegate();
  if (!listener) return;
  CGPoint point = destination->convertPointFromView(event.locationInWindow, nullptr);
  // The delegate gets the location in window coordinates, while the proposed drop is worked out
  // from the point in the destination's own.
  drag_->info.draggingLocation = event.locationInWindow;
  auto [indexPath, operation] = destination->proposedDrop(point);
  NSDragOperation answer = listener->validateDrop(*destination, drag_->info, indexPath, operation);
  drag_->target = DropTarget{destination, indexPath, operation, answer};
}

void NSCollectionView::mouseDragged(const NSEvent& event) {
  if (!drag_ && !dragTried_) {
    // The delegate is asked once per press; a refusal holds until the next mouseDown.
    dragTried_ = true;
    drag_ = beginDrag(event);
  }
  if (drag_) moveDrag(event);
}

void NSCollectionView::mouseUp(const NSEvent& /*event*/) {
  auto session = std::move(drag_);
  // A moved-from optional still counts as holding a value, so it needs this reset. All drag state
  // is gone before acceptDrop runs, so a delegate that reloads there meets no drag in progress.
  drag_.reset();
  pressed_.reset();
  if (!session || !session->target || session->target->answer == NSDragOperationNone) return;
  // The destination may have been destroyed since the last movement; the drop is then abandoned.
  auto destination = session->target->view.lock();
  auto listener = destination ? destination->delegate() : nullptr;
  if (listener) listener->acceptDrop(*destination, session->info, session->target->indexPath, session->target->operation);
}

}  // namespace platform
