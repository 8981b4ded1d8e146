/*
 * Keeps a window's frame, view tree, focus and child windows in step, and routes events to views.
 * Construction builds the root view, content view and title-bar buttons; attachViews then links
 * them to the window, which needs a shared pointer that does not exist while the constructor runs.
 * Frame changes pass through setFrame, which lays out the views, shifts the children and posts
 * notifications. Key and main status live in NSApplication, so the window compares itself with
 * what the application holds and hands over by resigning the previous holder first. Presses, drags
 * and keys arrive through sendEvent, while trackPointer separately handles enter, exit and move
 * reports.
 */
#include "platform/appkit/NSWindow.h"

#include <algorithm>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSBeep.h"
#include "platform/appkit/NSWindowController.h"
#include "platform/appkit/WindowServerWindows.h"

namespace platform {

namespace {

// Decides whether the title bar adds height to the frame. A titled window with full-size content
// still gets its buttons, but they lie over the content and add nothing.
bool hasTitleBar(NSWindowStyleMask style) {
  return (style & NSWindowStyleMaskTitled) && !(style & NSWindowStyleMaskFullSizeContentView);
}

constexpr CGFloat buttonSize = 14;
constexpr CGFloat buttonLeft = 7;
constexpr CGFloat buttonSpacing = 20;

// Binds selector names to member functions once per process. The static flag has no lock, which
// relies on windows being built on the main thread.
void registerWindowActions() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  auto& actions = NSWindow::classActions();
  auto on = [&](const char* name, void (NSWindow::*method)(const ObjectRef&)) {
    // The cast is unchecked, so these actions must reach receivers that really are NSWindows.
    actions.addAction(NSSelectorFromString(name), [method](Object& receiver, const ObjectRef& sender) {
      (static_cast<NSWindow&>(receiver).*method)(sender);
    });
  };
  on("performClose:", &NSWindow::performClose);
  on("performMiniaturize:", &NSWindow::performMiniaturize);
  // The selector and the method differ in name here: the zoom button's action lands in zoom.
  on("performZoom:", &NSWindow::zoom);
  on("toggleFullScreen:", &NSWindow::toggleFullScreen);
  on("makeKeyAndOrderFront:", &NSWindow::makeKeyAndOrderFront);
  on("orderOut:", &NSWindow::orderOut);
}

// Visits a view before its descendants. The child list is copied, so a callback that adds or
// removes subviews does not disturb the loop, and the copied references keep the children alive
// meanwhile.
template <class Visit>
void visitViews(const NSView::Ref& view, const Visit& visit) {
  visit(*view);
  auto children = view->subviews();
  for (const auto& child : children) visitViews(child, visit);
}

}  // namespace

// The defer argument has no effect. The frame is derived from the style parameter, so it does not
// depend on styleMask_ being initialised first.
NSWindow::NSWindow(CGRect contentRect, NSWindowStyleMask style, NSBackingStoreType backing, bool /*defer*/)
    : frame_(frameRectForContentRect(contentRect, style)), styleMask_(style), backing_(backing) {
  registerWindowActions();
  listOwnWindowsWithWindowServer();
  rootView_ = std::make_shared<NSView>(CGRectMake(0, 0, frame_.size.width, frame_.size.height));
  contentView_ = std::make_shared<NSView>();
  rootView_->addSubview(contentView_);
  if (style & NSWindowStyleMaskTitled) {
    // The order must match the values of NSWindowButton (Close 0, Miniaturize 1, Zoom 2), because
    // standardWindowButton uses the enum value as an index and placeStandardButtons lays them out
    // left to right.
    const char* actions[] = {"performClose:", "performMiniaturize:", "performZoom:"};
    for (const char* action : actions) {
      auto button = std::make_shared<NSButton>();
      button->setBordered(false);
      button->setImagePosition(NSCellImagePosition::ImageOnly);
      button->setAction(NSSelectorFromString(action));
      rootView_->addSubview(button);
      standardButtons_.push_back(button);
    }
  }
  // Lays out directly instead of calling setFrame, whose notifications need self(), and
  // shared_from_this cannot work until a shared pointer owns the window.
  layOutRoot();
}

NSWindow::~NSWindow() = default;

NSWindow::Ref NSWindow::make(CGRect contentRect, NSWindowStyleMask style, NSBackingStoreType backing, bool defer) {
  return makeWindow<NSWindow>(contentRect, style, backing, defer);
}

// Requires that a shared pointer already owns the window; calling it from a constructor throws
// std::bad_weak_ptr.
NSWindow::Ref NSWindow::self() { return std::static_pointer_cast<NSWindow>(shared_from_this()); }

// Second stage of construction, run by makeWindow once the shared pointer exists. Making the
// window the root view's next responder lets events that the views pass on reach it.
void NSWindow::attachViews() {
  auto me = self();
  rootView_->setWindow(me);
  rootView_->setNextResponder(me);
  for (const auto& button : standardButtons_) button->setTarget(me);
}

// The origin stays put and the height grows upward: a titled content rectangle 300 high gives a
// frame 328 high, while with full-size content it stays 300.
CGRect NSWindow::frameRectForContentRect(CGRect contentRect, NSWindowStyleMask style) {
  if (hasTitleBar(style)) contentRect.size.height += NSWindowTitleBarHeight;
  return contentRect;
}

CGRect NSWindow::contentRectForFrameRect(CGRect frameRect, NSWindowStyleMask style) {
  if (hasTitleBar(style)) frameRect.size.height -= NSWindowTitleBarHeight;
  return frameRect;
}

// Sizes the root to the whole frame and the content view to the part below any title bar. Both use
// window coordinates, hence the zero origins.
void NSWindow::layOutRoot() {
  rootView_->setFrame(CGRectMake(0, 0, frame_.size.width, frame_.size.height));
  CGRect content = contentRectForFrameRect(frame_);
  contentView_->setFrame(CGRectMake(0, 0, content.size.width, content.size.height));
  placeStandardButtons();
}

void NSWindow::placeStandardButtons() {
  // Centres the buttons vertically in the title bar. In a frame 328 high, y is 328 - (28 + 14) / 2
  // = 307, leaving 7 points above and below; the x positions are 7, 27 and 47.
  CGFloat y = frame_.size.height - (NSWindowTitleBarHeight + buttonSize) / 2;
  for (std::size_t index = 0; index < standardButtons_.size(); ++index)
    standardButtons_[index]->setFrame(CGRectMake(buttonLeft + buttonSpacing * index, y, buttonSize, buttonSize));
}

// Stores and lays out the new frame before telling anyone, so observers see finished geometry.
// Setting an identical frame still counts and lays out again, but posts nothing.
void NSWindow::setFrame(CGRect frame, bool /*display*/) {
  ++setFrameCount_;
  CGRect old = frame_;
  frame_ = frame;
  layOutRoot();
  bool moved = old.origin != frame.origin;
  if (moved) {
    CGFloat dx = frame.origin.x - old.origin.x;
    CGFloat dy = frame.origin.y - old.origin.y;
    // Works on a copy because a child's move posts notifications whose observers may change the
    // child list. Each child goes through its own setFrame, so grandchildren follow too.
    auto children = childWindows_;
    for (const auto& child : children) child->setFrameOrigin({child->frame_.origin.x + dx, child->frame_.origin.y + dy});
    post(NSWindowDidMoveNotification);
  }
  if (old.size != frame.size) post(NSWindowDidResizeNotification);
}

void NSWindow::setFrameOrigin(CGPoint origin) { setFrame({origin, frame_.size}, true); }

// Keeps the frame's origin, so the window grows or shrinks at its top and right edges.
void NSWindow::setContentSize(CGSize size) {
  CGRect content = contentRectForFrameRect(frame_);
  content.size = size;
  setFrame(frameRectForContentRect(content, styleMask_), true);
}

NSScreen::Ref NSWindow::screen() const {
  NSScreen::Ref best;
  CGFloat bestArea = 0;
  for (const auto& screen : NSScreen::screens()) {
    CGRect overlap = CGRectIntersection(screen->frame(), frame_);
    CGFloat area = CGRectIsNull(overlap) ? 0 : overlap.size.width * overlap.size.height;
    // The strict comparison keeps the earlier screen on a tie and leaves best null when the window
    // overlaps no screen, which leads to the fallback below.
    if (area > bestArea) {
      best = screen;
      bestArea = area;
    }
  }
  if (best) return best;
  auto screens = NSScreen::screens();
  return screens.empty() ? nullptr : screens.front();
}

// Centres horizontally but puts two thirds of the spare height below the window. With 900 points
// visible and a window 300 high, it sits 400 above the bottom and 200 below the top.
void NSWindow::center() {
  auto display = screen();
  if (!display) return;
  CGRect visible = display->visibleFrame();
  setFrameOrigin({CGRectGetMidX(visible) - frame_.size.width / 2,
                  visible.origin.y + (visible.size.height - frame_.size.height) * 2 / 3});
}

CGPoint NSWindow::convertPointToScreen(CGPoint point) const {
  return {point.x + frame_.origin.x, point.y + frame_.origin.y};
}

CGPoint NSWindow::convertPointFromScreen(CGPoint point) const {
  return {point.x - frame_.origin.x, point.y - frame_.origin.y};
}

CGRect NSWindow::convertRectToScreen(CGRect rect) const { return {convertPointToScreen(rect.origin), rect.size}; }

CGRect NSWindow::convertRectFromScreen(CGRect rect) const { return {convertPointFromScreen(rect.origin), rect.size}; }

CGPoint NSWindow::mouseLocationOutsideOfEventStream() const { return convertPointFromScreen(NSEvent::mouseLocation()); }

void NSWindow::setStyleMask(NSWindowStyleMask style) {
  // Measured with the old mask before it is replaced, so the content keeps its place and size
  // while the frame gains or loses the title bar.
  CGRect content = contentRectForFrameRect(frame_);
  styleMask_ = style;
  frame_ = frameRectForContentRect(content, style);
  layOutRoot();
}

NSColor::Ref NSWindow::backgroundColor() const {
  return backgroundColor_ ? backgroundColor_ : NSColor::colorWithWhite(0.93, 1);
}

void NSWindow::setAppearance(std::optional<NSAppearance> appearance) {
  appearance_ = std::move(appearance);
  // Runs after the new value is stored, so views that ask for the effective appearance during the
  // call get the new one.
  rootView_->effectiveAppearanceDidChange();
}

NSAppearance NSWindow::effectiveAppearance() const {
  return appearance_ ? *appearance_ : NSApplication::shared().effectiveAppearance();
}

NSButton::Ref NSWindow::standardWindowButton(NSWindowButton button) const {
  auto index = static_cast<std::size_t>(button);
  return index < standardButtons_.size() ? standardButtons_[index] : nullptr;
}

void NSWindow::setContentView(NSView::Ref view) {
  // A null view becomes an empty one, so contentView_ is never null for layOutRoot and other
  // users.
  if (!view) view = std::make_shared<NSView>();
  contentView_->removeFromSuperview();
  contentView_ = std::move(view);
  // Inserted below its siblings so that the title-bar buttons stay in front of the new content.
  rootView_->addSubview(contentView_, NSWindowBelow, nullptr);
  layOutRoot();
}

void NSWindow::setContentViewController(NSViewController::Ref controller) {
  contentViewController_ = std::move(controller);
  // Clearing the controller leaves the current content view in place.
  if (contentViewController_) setContentView(contentViewController_->view());
}

// The responder is held weakly, so once it is destroyed the window takes over without any cleanup.
NSResponder::Ref NSWindow::firstResponder() const {
  if (auto responder = firstResponder_.lock()) return responder;
  return std::const_pointer_cast<NSWindow>(std::static_pointer_cast<const NSWindow>(shared_from_this()));
}

// Checks that the candidate accepts before asking the current responder to resign, so an
// unsuitable candidate costs nobody their focus. Making the current responder first again succeeds
// without any calls.
bool NSWindow::makeFirstResponder(const NSResponder::Ref& responder) {
  auto current = firstResponder_.lock();
  if (responder && responder == current) return true;
  if (responder && responder.get() != this && !responder->acceptsFirstResponder()) return false;
  if (current && !current->resignFirstResponder()) return false;
  // Cleared before the candidate is asked, so if becomeFirstResponder refuses, the window itself
  // is first responder and the old one does not come back.
  firstResponder_.reset();
  if (!responder || responder.get() == this) return true;
  if (!responder->becomeFirstResponder()) return false;
  firstResponder_ = responder;
  return true;
}

void NSWindow::viewWillLeave(const NSView& view) {
  auto current = firstResponder_.lock();
  if (current.get() != &view) return;
  current->resignFirstResponder();  // going, it cannot refuse
  firstResponder_.reset();
}

void NSWindow::orderFront(const ObjectRef& /*sender*/) {
  auto me = self();
  visible_ = true;
  // Ordering in is also what ends miniaturisation; deminiaturize relies on this.
  miniaturized_ = false;
  auto& application = NSApplication::shared();
  application.windowDidOrderIn(me, NSWindowAbove, nullptr);
  // Child windows stay next to their parent: those above in front of it, those below behind it.
  for (std::size_t index = 0; index < childWindows_.size(); ++index)
    if (childWindows_[index]->visible_) application.windowDidOrderIn(childWindows_[index], childPlaces_[index], me);
}

// Clears visible_ before giving up key and main, so observers of those notifications already see
// the window as hidden. Child windows are ordered out in the same way, recursively.
void NSWindow::orderOut(const ObjectRef& /*sender*/) {
  visible_ = false;
  if (isKeyWindow()) resignKey();
  if (isMainWindow()) resignMain();
  auto children = childWindows_;  // a child may close as it resigns key
  for (const auto& child : children) child->orderOut(nullptr);
}

void NSWindow::makeKeyAndOrderFront(const ObjectRef& sender) {
  orderFront(sender);
  makeKeyWindow();
  makeMainWindow();
}

// A sheet may become key even without a title bar, but the next method bars it from being main, so
// its parent can remain main while the sheet takes the keys.
bool NSWindow::canBecomeKeyWindow() const { return (styleMask_ & NSWindowStyleMaskTitled) || isSheet(); }

bool NSWindow::canBecomeMainWindow() const { return (styleMask_ & NSWindowStyleMaskTitled) && !isSheet(); }

bool NSWindow::isKeyWindow() const { return NSApplication::shared().keyWindow().get() == this; }

bool NSWindow::isMainWindow() const { return NSApplication::shared().mainWindow().get() == this; }

void NSWindow::makeKeyWindow() {
  if (!canBecomeKeyWindow() || isKeyWindow()) return;
  auto& application = NSApplication::shared();
  // The old key window resigns before the new one is recorded, so its resign notification goes out
  // while the application has no key window.
  if (auto previous = application.keyWindow()) previous->resignKey();
  application.setKeyWindow(self());
  post(NSWindowDidBecomeKeyNotification);
  if (auto listener = delegate()) listener->windowDidBecomeKey(Notification{NSWindowDidBecomeKeyNotification, Value(self()), {}});
}

void NSWindow::makeMainWindow() {
  if (!canBecomeMainWindow() || isMainWindow()) return;
  auto& application = NSApplication::shared();
  if (auto previous = application.mainWindow()) previous->resignMain();
  application.setMainWindow(self());
  post(NSWindowDidBecomeMainNotification);
}

void NSWindow::resignKey() {
  NSApplication::shared().setKeyWindow(nullptr);
  post(NSWindowDidResignKeyNotification);
  if (auto listener = delegate()) listener->windowDidResignKey(Notification{NSWindowDidResignKeyNotification, Value(self()), {}});
}

void NSWindow::resignMain() {
  NSApplication::shared().setMainWindow(nullptr);
  post(NSWindowDidResignMainNotification);
}

// Closes without asking the delegate; performClose is where a refusal is possible. The will-close
// notices go out first, while the window still has its children, parent and visibility.
void NSWindow::close() {
  auto keep = self();  // the application may hold the last reference
  post(NSWindowWillCloseNotification);
  if (auto listener = delegate()) listener->windowWillClose(Notification{NSWindowWillCloseNotification, Value(keep), {}});
  // Each child removes itself from childWindows_ as it closes, so the loop needs its own copy.
  auto children = childWindows_;
  for (const auto& child : children) child->close();
  if (auto parent = parentWindow()) parent->removeChildWindow(keep);
  orderOut(nullptr);
  NSApplication::shared().windowDidClose(*this);
}

void NSWindow::performClose(const ObjectRef& /*sender*/) {
  if (!(styleMask_ & NSWindowStyleMaskClosable)) {
    NSBeep();
    return;
  }
  auto listener = delegate();
  if (listener && !listener->windowShouldClose(*this)) return;
  close();
}

void NSWindow::miniaturize(const ObjectRef& /*sender*/) {
  if (miniaturized_) return;
  // Ordering out comes first so that key and main are given up before the notification. A second
  // call returns early and posts nothing.
  orderOut(nullptr);
  miniaturized_ = true;
  post(NSWindowDidMiniaturizeNotification);
}

void NSWindow::performMiniaturize(const ObjectRef& sender) {
  if (styleMask_ & NSWindowStyleMaskMiniaturizable) {
    miniaturize(sender);
    return;
  }
  NSBeep();
}

void NSWindow::deminiaturize(const ObjectRef& sender) {
  if (miniaturized_) makeKeyAndOrderFront(sender);
}

// Switches between the screen's visible area and the frame saved beforehand. With no screen it
// changes nothing.
void NSWindow::zoom(const ObjectRef& /*sender*/) {
  if (zoomed_ && frameBeforeZoom_) {
    zoomed_ = false;
    setFrame(*frameBeforeZoom_, true);
    return;
  }
  auto display = screen();
  if (!display) return;
  frameBeforeZoom_ = frame_;
  zoomed_ = true;
  setFrame(display->visibleFrame(), true);
}

void NSWindow::toggleFullScreen(const ObjectRef& /*sender*/) {
  if (styleMask_ & NSWindowStyleMaskFullScreen) {
    styleMask_ &= ~NSWindowStyleMaskFullScreen;
    if (frameBeforeZoom_) setFrame(*frameBeforeZoom_, true);
    post(NSWindowDidExitFullScreenNotification);
    return;
  }
  auto display = screen();
  frameBeforeZoom_ = frame_;
  styleMask_ |= NSWindowStyleMaskFullScreen;
  // Without a screen the frame stays as it is, but the style bit and the notification still go
  // ahead.
  if (display) setFrame(display->frame(), true);
  post(NSWindowDidEnterFullScreenNotification);
}

void NSWindow::addChildWindow(const Ref& child, NSWindowOrderingMode place) {
  if (!child || child.get() == this) return;
  // Detaching first keeps a child under one parent. Adding a child again to the same parent moves
  // it to the end instead of listing it twice.
  if (auto previous = child->parentWindow()) previous->removeChildWindow(child);
  childWindows_.push_back(child);
  // childPlaces_ runs parallel to childWindows_, index for index, so both must change together.
  // Any mode other than below is stored as above.
  childPlaces_.push_back(place == NSWindowBelow ? NSWindowBelow : NSWindowAbove);
  child->parentWindow_ = self();
  // Raises a child to at least its parent's level: a normal child (0) of a floating parent (3)
  // becomes 3, while a child at 8 stays at 8.
  child->level_ = std::max(child->level_, level_);
  child->visible_ = visible_;
  if (visible_) NSApplication::shared().windowDidOrderIn(child, childPlaces_.back(), self());
}

void NSWindow::removeChildWindow(const Ref& child) {
  auto found = std::find(childWindows_.begin(), childWindows_.end(), child);
  if (found == childWindows_.end()) return;
  // Erased first because the index comes from found, which the erase on childWindows_ invalidates.
  childPlaces_.erase(childPlaces_.begin() + (found - childWindows_.begin()));
  childWindows_.erase(found);
  child->parentWindow_.reset();
}

void NSWindow::beginSheet(const Ref& sheet, SheetHandler handler) {
  // While a sheet is attached, a further call returns without storing its handler.
  if (!sheet || attachedSheet_) return;
  attachedSheet_ = sheet;
  sheetHandler_ = std::move(handler);
  // Must be set before makeKeyWindow below, since a sheet without a title bar can become key only
  // through isSheet.
  sheet->sheetParent_ = self();
  CGRect content = contentRectForFrameRect(frame_);
  // Centres the sheet and lines its top up with the top of the content. For a titled frame at
  // (100, 100) sized 400 by 328, a 200 by 120 sheet goes to (200, 280).
  sheet->setFrameOrigin({CGRectGetMidX(frame_) - sheet->frame_.size.width / 2,
                         content.origin.y + content.size.height - sheet->frame_.size.height});
  sheet->orderFront(nullptr);
  sheet->makeKeyWindow();
}

void NSWindow::endSheet(const Ref& sheet, NSModalResponse response) {
  if (!sheet || sheet != attachedSheet_) return;
  // The handler is moved out and the sheet state cleared before it runs, so it can begin another
  // sheet on this window.
  auto handler = std::move(sheetHandler_);
  attachedSheet_.reset();
  sheetHandler_ = nullptr;
  sheet->sheetParent_.reset();
  sheet->orderOut(nullptr);
  // Comes after the sheet is ordered out, so the sheet has already resigned key when the parent
  // takes it.
  makeKeyWindow();
  if (handler) handler(response);
}

void NSWindow::sendEvent(const NSEvent& event) {
  switch (event.type) {
    case NSEventType::LeftMouseDown:
    case NSEventType::RightMouseDown: {
      auto hit = rootView_->hitTest(event.locationInWindow);
      // Held weakly for the drags and mouse-up that follow. If nothing was hit or the view has
      // since gone, those go to the window.
      mouseDownView_ = hit;
      NSResponder::Ref receiver = hit ? NSResponder::Ref(hit) : self();
      if (event.type == NSEventType::LeftMouseDown)
        receiver->mouseDown(event);
      else
        receiver->rightMouseDown(event);
      return;
    }
    case NSEventType::LeftMouseDragged:
    case NSEventType::LeftMouseUp:
    case NSEventType::RightMouseUp:
    case NSEventType::RightMouseDragged: {
      NSResponder::Ref receiver = mouseDownView_.lock();
      if (!receiver) receiver = self();
      if (event.type == NSEventType::LeftMouseDragged || event.type == NSEventType::RightMouseDragged) {
        receiver->mouseDragged(event);
        return;
      }
      // Cleared before delivery; the receiver reference keeps the view alive through the call.
      mouseDownView_.reset();
      if (event.type == NSEventType::LeftMouseUp)
        receiver->mouseUp(event);
      else
        receiver->rightMouseUp(event);
      return;
    }
    case NSEventType::ScrollWheel: {
      auto hit = rootView_->hitTest(event.locationInWindow);
      NSResponder::Ref receiver = hit ? NSResponder::Ref(hit) : self();
      receiver->scrollWheel(event);
      return;
    }
    case NSEventType::KeyDown:
      firstResponder()->keyDown(event);
      return;
    case NSEventType::KeyUp:
      firstResponder()->keyUp(event);
      return;
    case NSEventType::FlagsChanged:
      firstResponder()->flagsChanged(event);
      return;
    default:
      return;
  }
}

namespace {

// The first matching option decides, so an area marked active in the whole application stays
// active even if it also carries the key-window option.
bool areaIsActive(const NSTrackingArea& area, const NSView& view, const NSWindow& window) {
  auto options = area.options();
  if (options & (NSTrackingActiveAlways | NSTrackingActiveInActiveApp)) return true;
  if (options & NSTrackingActiveInKeyWindow) return window.isKeyWindow();
  if (options & NSTrackingActiveWhenFirstResponder) return window.isKeyWindow() && window.firstResponder().get() == &view;
  return false;
}

}  // namespace

void NSWindow::trackPointer(std::optional<CGPoint> locationInWindow, const NSEvent& event) {
  // Brings the areas up to date before their rectangles are tested.
  rootView_->updateTrackingAreasIfNeeded();
  visitViews(rootView_, [&](NSView& view) {
    // Copied because an owner may replace the view's areas while being notified.
    auto areas = view.trackingAreas();
    for (const auto& area : areas) {
      bool active = areaIsActive(*area, view, *this);
      CGRect rect = (area->options() & NSTrackingInVisibleRect) ? view.visibleRect() : area->rect();
      // With no location this is false for every area, so active areas the pointer was in report
      // an exit.
      bool inside = active && locationInWindow && !view.isHiddenOrHasHiddenAncestor() &&
                    NSMouseInRect(view.convertPointFromView(*locationInWindow, nullptr), rect, view.isFlipped());
      bool wasInside = area->pointerInside();
      // Recorded even for inactive areas, before any owner is called. An area that turns inactive
      // under the pointer sends no exit, and reports a fresh entry if it becomes active again with
      // the pointer inside.
      area->setPointerInside(inside);
      auto owner = area->owner();
      if (!owner || !active) continue;
      NSEvent tracked = event;
      tracked.window = self();
      if (locationInWindow) tracked.locationInWindow = *locationInWindow;
      bool reportsEdges = area->options() & NSTrackingMouseEnteredAndExited;
      if (reportsEdges && inside != wasInside) {
        tracked.type = inside ? NSEventType::MouseEntered : NSEventType::MouseExited;
        inside ? owner->mouseEntered(tracked) : owner->mouseExited(tracked);
      }
      // Independent of the edge report: an area with both options gets entered and then moved from
      // the same event.
      if (inside && (area->options() & NSTrackingMouseMoved)) {
        tracked.type = NSEventType::MouseMoved;
        owner->mouseMoved(tracked);
      }
    }
  });
}

void NSWindow::mouseDown(const NSEvent& event) {
  backgroundDragStart_.reset();
  // Kept in screen coordinates, because the window's own coordinates shift as the drag moves it.
  if (movable_ && movableByWindowBackground_) backgroundDragStart_ = convertPointToScreen(event.locationInWindow);
}

void NSWindow::mouseDragged(const NSEvent& event) {
  if (!backgroundDragStart_) return;
  CGPoint pointer = convertPointToScreen(event.locationInWindow);
  // Moves the window by the pointer's travel since the last step: from (500, 400) to (510, 395)
  // the origin shifts by +10 and -5. The pointer then becomes the next starting point.
  setFrameOrigin({frame_.origin.x + pointer.x - backgroundDragStart_->x, frame_.origin.y + pointer.y - backgroundDragStart_->y});
  backgroundDragStart_ = pointer;
}

void NSWindow::mouseUp(const NSEvent& /*event*/) { backgroundDragStart_.reset(); }

void NSWindow::post(const char* name) {
  NotificationCenter::defaultCenter().post(Notification{name, Value(self()), std::nullopt});
}

}  // namespace platform
