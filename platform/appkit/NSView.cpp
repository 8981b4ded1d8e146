/*
 * Keeps a tree of rectangles and carries geometry, window membership, appearance, display and
 * layout through it. Ownership runs downwards through the subview list, while upward walks use the
 * plain parent pointer, which attaching, detaching and destruction keep in step with the weak one.
 * Conversions and clipping climb to window coordinates and come down again one level at a time.
 * Display, layout and tracking areas work by flags: a setter marks the view, and a later pass
 * clears the mark and does the work.
 */
#include "platform/appkit/NSView.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSGestureRecognizer.h"
#include "platform/appkit/NSWindow.h"
#include "platform/quartzcore/CALayer.h"

namespace platform {

// With a rectangle from y 0 to 10, y 0 is inside and 10 outside when flipped; unflipped it is the
// reverse. Two views that share an edge therefore never both claim a point on it.
bool NSMouseInRect(CGPoint point, CGRect rect, bool flipped) {
  CGRect r = CGRectStandardize(rect);
  bool insideX = point.x >= r.origin.x && point.x < r.origin.x + r.size.width;
  bool insideY = flipped ? point.y >= r.origin.y && point.y < r.origin.y + r.size.height
                         : point.y > r.origin.y && point.y <= r.origin.y + r.size.height;
  return insideX && insideY;
}

NSView::NSView(CGRect frame) : frame_(frame) {}

NSView::~NSView() {
  // A subview may outlive this view through another owner, so its plain pointer must be cleared
  // here.
  for (const auto& subview : subviews_) subview->parent_ = nullptr;
}

// Counts calls even when the frame stays the same. It asks for neither layout nor display; callers
// that need them must set those flags.
void NSView::setFrame(CGRect frame) {
  ++setFrameCount_;
  frame_ = frame;
  trackingAreasNeedUpdate_ = true;
}

void NSView::setFrameOrigin(CGPoint origin) { setFrame({origin, frame_.size}); }

void NSView::setFrameSize(CGSize size) { setFrame({frame_.origin, size}); }

void NSView::setBoundsOrigin(CGPoint origin) {
  boundsOrigin_ = origin;
  trackingAreasNeedUpdate_ = true;
}

void NSView::addSubview(const Ref& view) { addSubview(view, NSWindowAbove, nullptr); }

// Later entries lie on top. With A, B, C present, placing X below B gives A, X, B, C and above B
// gives A, B, X, C. If the reference is null or not a subview here, X goes to the very back or the
// very front. Any mode other than below counts as above.
void NSView::addSubview(const Ref& view, NSWindowOrderingMode place, const Ref& relativeTo) {
  // A view cannot hold itself or one of its ancestors.
  if (!view || isDescendantOf(*view)) return;
  Ref keep = view;  // detaching may drop the last other owner
  keep->detachFromSuperview();
  // Looked up only after the detach: a view reordered within the same parent shifts its siblings,
  // which would invalidate an earlier position.
  auto at = std::find(subviews_.begin(), subviews_.end(), relativeTo);
  if (at == subviews_.end())
    at = place == NSWindowBelow ? subviews_.begin() : subviews_.end();
  else if (place != NSWindowBelow)
    ++at;
  subviews_.insert(at, keep);
  keep->superview_ = std::static_pointer_cast<NSView>(shared_from_this());
  keep->parent_ = this;
  keep->setNextResponder(keep->superview());
  // Runs once the parent links are set, so the window hooks already see the new superview.
  // Detaching left the old window in place, so a move within one window fires no window hooks.
  keep->setWindow(window());
  keep->viewDidMoveToSuperview();
}

// Cuts both parent links and the responder link but leaves the window alone; the caller settles
// that next.
void NSView::detachFromSuperview() {
  auto parent = superview();
  if (!parent) return;
  auto& siblings = parent->subviews_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), shared_from_this()), siblings.end());
  superview_.reset();
  parent_ = nullptr;
  setNextResponder(nullptr);
}

void NSView::removeFromSuperview() {
  if (!superview()) return;
  // The superview's list may hold the last reference, and the steps after the detach still use
  // this view.
  Ref keep = std::static_pointer_cast<NSView>(shared_from_this());
  detachFromSuperview();
  setWindow(nullptr);
  viewDidMoveToSuperview();
}

bool NSView::isDescendantOf(const NSView& view) const {
  for (const NSView* current = this; current; current = current->parent_)
    if (current == &view) return true;
  return false;
}

// The will-move hook and the old window's notice run while window() still answers the old window.
// Descendants are moved before this view's own did-move hook, so that hook finds the whole subtree
// in the new window.
void NSView::setWindow(const std::shared_ptr<NSWindow>& window) {
  auto previous = window_.lock();
  bool moved = previous != window;
  if (moved) viewWillMoveToWindow(window.get());
  if (moved && previous) previous->viewWillLeave(*this);
  window_ = window;
  auto children = subviews_;  // a view may leave its superview, or bring others, as it moves
  for (const auto& subview : children)
    if (subview->parent_ == this) subview->setWindow(window);
  if (!moved) return;
  trackingAreasNeedUpdate_ = true;
  viewDidMoveToWindow();
}

NSView::Ref NSView::viewWithTag(NSInteger tag) {
  if (this->tag() == tag) return std::static_pointer_cast<NSView>(shared_from_this());
  for (const auto& subview : subviews_)
    if (auto found = subview->viewWithTag(tag)) return found;
  return nullptr;
}

// A root view has no parent and is compared with unflipped window coordinates.
bool NSView::flippedAgainstSuperview() const { return isFlipped() != (parent_ && parent_->isFlipped()); }

// For a frame at (10, 20) sized 100 by 50 and a zero bounds origin, point (5, 10) becomes (15, 30)
// when both views have the same orientation, and (15, 60) when they differ, as 20 + 50 - 10 = 60.
CGPoint NSView::pointToSuperview(CGPoint point) const {
  CGFloat dx = point.x - boundsOrigin_.x;
  CGFloat dy = point.y - boundsOrigin_.y;
  CGFloat y = flippedAgainstSuperview() ? frame_.origin.y + frame_.size.height - dy : frame_.origin.y + dy;
  return {frame_.origin.x + dx, y};
}

CGPoint NSView::pointFromSuperview(CGPoint point) const {
  CGFloat dx = point.x - frame_.origin.x;
  CGFloat dy = flippedAgainstSuperview() ? frame_.origin.y + frame_.size.height - point.y : point.y - frame_.origin.y;
  return {boundsOrigin_.x + dx, boundsOrigin_.y + dy};
}

// The root's superview coordinates are the window's, so the climb ends there. The descent passes a
// null view, which stops the two conversions from calling each other without end.
CGPoint NSView::convertPointToView(CGPoint point, const NSView* view) const {
  CGPoint inWindow = point;
  for (const NSView* current = this; current; current = current->parent_) inWindow = current->pointToSuperview(inWindow);
  return view ? view->convertPointFromView(inWindow, nullptr) : inWindow;
}

CGPoint NSView::convertPointFromView(CGPoint point, const NSView* view) const {
  CGPoint inWindow = view ? view->convertPointToView(point, nullptr) : point;
  std::vector<const NSView*> chain;
  for (const NSView* current = this; current; current = current->parent_) chain.push_back(current);
  CGPoint local = inWindow;
  // Outermost first: each step needs the point in the coordinates of the view's parent.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) local = (*it)->pointFromSuperview(local);
  return local;
}

namespace {

// A flip swaps which corner has the smaller y, hence the minimum and absolute difference. In a
// view 50 high at the origin, y 10 to 30 maps to 40 and 20, giving origin 20 and height 20.
CGRect rectThrough(CGRect rect, const std::function<CGPoint(CGPoint)>& convert) {
  CGRect r = CGRectStandardize(rect);
  CGPoint a = convert(r.origin);
  CGPoint b = convert({r.origin.x + r.size.width, r.origin.y + r.size.height});
  return CGRectMake(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

}  // namespace

CGRect NSView::convertRectToView(CGRect rect, const NSView* view) const {
  return rectThrough(rect, [&](CGPoint p) { return convertPointToView(p, view); });
}

CGRect NSView::convertRectFromView(CGRect rect, const NSView* view) const {
  return rectThrough(rect, [&](CGPoint p) { return convertPointFromView(p, view); });
}

// Clips in window coordinates, the one space all ancestors share. Every ancestor's bounds clip,
// whatever clipsToBounds says, and hidden state is not considered.
CGRect NSView::visibleRect() const {
  CGRect visible = convertRectToView(bounds(), nullptr);
  for (auto parent = superview(); parent && !CGRectIsNull(visible); parent = parent->superview())
    visible = CGRectIntersection(visible, parent->convertRectToView(parent->bounds(), nullptr));
  if (CGRectIsNull(visible) || CGRectIsEmpty(visible)) return CGRectZero;
  return convertRectFromView(visible, nullptr);
}

NSView::Ref NSView::hitTest(CGPoint point) {
  if (hidden_) return nullptr;
  // The point is in the superview's coordinates, so the parent's orientation decides which edge
  // counts as inside. Failing here also rules out subviews that stick out of the frame.
  if (!NSMouseInRect(point, frame_, parent_ && parent_->isFlipped())) return nullptr;
  CGPoint local = pointFromSuperview(point);
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
    if (auto hit = (*it)->hitTest(local)) return hit;
  return std::static_pointer_cast<NSView>(shared_from_this());
}

bool NSView::isHiddenOrHasHiddenAncestor() const {
  for (const NSView* current = this; current; current = current->parent_)
    if (current->hidden_) return true;
  return false;
}

// Each request counts, even when one is already pending; withdrawing a request leaves the count
// alone.
void NSView::setNeedsDisplay(bool needs) {
  needsDisplay_ = needs;
  if (needs) ++needsDisplayCount_;
}

void NSView::display() {
  ++displayCount_;
  // Cleared before updateLayer, so a request made during the update stays pending for the next
  // pass.
  needsDisplay_ = false;
  if (wantsUpdateLayer()) updateLayer();
}

void NSView::displayIfNeeded() {
  if (needsDisplay_) display();
  for (const auto& subview : subviews_) subview->displayIfNeeded();
}

void NSView::setNeedsLayout(bool needs) { needsLayout_ = needs; }

void NSView::layout() { ++layoutCount_; }

// The flag drops before layout runs, so a view that asks again while laying out waits for the next
// pass. Subviews come afterwards, so those marked by their parent's layout are handled in this
// same pass.
void NSView::layoutSubtreeIfNeeded() {
  if (needsLayout_) {
    needsLayout_ = false;
    layout();
    if (layoutObserver_) layoutObserver_();
  }
  for (const auto& subview : subviews_) subview->layoutSubtreeIfNeeded();
}

void NSView::setWantsLayer(bool wants) {
  wantsLayer_ = wants;
  // A layer already there, including one given through setLayer, is kept.
  if (wants && !layer_) layer_ = CALayer::layer();
  if (!wants) layer_.reset();
}

void NSView::setAppearance(std::optional<NSAppearance> appearance) {
  appearance_ = std::move(appearance);
  effectiveAppearanceDidChange();
}

NSAppearance NSView::effectiveAppearance() const {
  if (appearance_) return *appearance_;
  if (auto parent = superview()) return parent->effectiveAppearance();
  if (auto owner = window()) return owner->effectiveAppearance();
  return NSApplication::shared().effectiveAppearance();
}

// Descendants with an appearance of their own are told too, though their effective appearance may
// be unchanged.
void NSView::effectiveAppearanceDidChange() {
  viewDidChangeEffectiveAppearance();
  auto children = subviews_;  // a view may rebuild its subviews on a change
  for (const auto& subview : children) subview->effectiveAppearanceDidChange();
}

namespace {

void viewDidChangeEffectiveAppearanceOriginal(NSView& /*self*/, SEL /*selector*/) {}

IMP viewInstanceMethod(const char* name) {
  if (std::string_view(name) == "viewDidChangeEffectiveAppearance")
    return reinterpret_cast<IMP>(&viewDidChangeEffectiveAppearanceOriginal);
  return nullptr;
}

}  // namespace

Class NSView::runtimeClass() {
  // The static initialiser registers the class once. The definition and image are static as well,
  // so the pointers handed to the runtime stay valid.
  static const Class registered = [] {
    static const qv_objc_class_definition definition{"NSView", nullptr, &viewInstanceMethod};
    static const qv_objc_image_definition image{&definition, 1};
    objc_registerImage(&image);
    return NSClassFromString("NSView");
  }();
  return registered;
}

// The implementation is looked up at every send rather than cached, so an exchanged one takes
// effect from the next call.
bool NSView::sendRuntimeMessage(SEL selector) {
  IMP implementation = method_getImplementation(class_getInstanceMethod(runtimeClass(), selector));
  if (!implementation) return false;
  reinterpret_cast<RuntimeMethod>(implementation)(*this, selector);
  return true;
}

void NSView::viewDidChangeEffectiveAppearance() {
  static const SEL selector = NSSelectorFromString("viewDidChangeEffectiveAppearance");
  sendRuntimeMessage(selector);
}

void NSView::addGestureRecognizer(const std::shared_ptr<NSGestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // A recogniser belongs to one view at a time. Leaving the old view must come first, because
  // removal clears the recogniser's view; adding it again to the same view moves it to the end.
  if (auto previous = recognizer->view()) previous->removeGestureRecognizer(recognizer);
  gestureRecognizers_.push_back(recognizer);
  recognizer->setView(std::static_pointer_cast<NSView>(shared_from_this()));
}

void NSView::removeGestureRecognizer(const std::shared_ptr<NSGestureRecognizer>& recognizer) {
  auto found = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
  if (found == gestureRecognizers_.end()) return;
  gestureRecognizers_.erase(found);
  recognizer->setView(nullptr);
}

void NSView::addTrackingArea(const NSTrackingArea::Ref& area) {
  if (area) trackingAreas_.push_back(area);
}

// Adding does not check for duplicates, so this takes out every entry for the area.
void NSView::removeTrackingArea(const NSTrackingArea::Ref& area) {
  trackingAreas_.erase(std::remove(trackingAreas_.begin(), trackingAreas_.end(), area), trackingAreas_.end());
}

void NSView::updateTrackingAreasIfNeeded() {
  if (trackingAreasNeedUpdate_) {
    // Cleared first, so a frame or bounds change made inside updateTrackingAreas marks the view
    // again for the next pass.
    trackingAreasNeedUpdate_ = false;
    updateTrackingAreas();
  }
  for (const auto& subview : subviews_) subview->updateTrackingAreasIfNeeded();
}

void NSView::registerForDraggedTypes(const std::vector<std::string>& types) {
  for (const auto& type : types)
    if (std::find(registeredDraggedTypes_.begin(), registeredDraggedTypes_.end(), type) == registeredDraggedTypes_.end())
      registeredDraggedTypes_.push_back(type);
}

}  // namespace platform
