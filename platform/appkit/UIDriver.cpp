/*
 * Plays the user against a shared application of its own: each input method finds its target
 * window, builds an event and passes it through the local monitors before the window sees it. A
 * press remembers its window, and the drags and the release that follow go there, wherever the
 * pointer is by then. The same press, drag and release calls also feed the gesture tracking, after
 * the event itself has been delivered. Event deltas come from lastPointer_, so the pointer methods
 * update it before they build an event.
 */
#include "platform/appkit/UIDriver.h"

#include "platform/appkit/EventMonitor.h"
#include "platform/appkit/KeyPipeline.h"
#include "platform/appkit/NSTextField.h"
#include "platform/corefoundation/CFPreferences.h"
#include "platform/corefoundation/DistributedNotificationCenter.h"
#include "platform/foundation/KeyValueObserving.h"

namespace platform {

namespace {

constexpr const char* globalPreferencesDomain = ".GlobalPreferences";

// Parents come before their children, which gives find its depth-first order.
void collectViews(const NSView::Ref& view, std::vector<NSView::Ref>& views) {
  views.push_back(view);
  for (const auto& subview : view->subviews()) collectViews(subview, views);
}

}  // namespace

// The initialisers run in the order of the members' declaration: dispatch_ comes first, so the
// manual main queue is in place before the application is made, and the application exists before
// it replaces the shared one. The destructor's body puts the old pointer and application back
// while all members are still alive.
UIDriver::UIDriver()
    : application_(std::make_shared<NSApplication>([](int /*status*/) {})),
      previousApplication_(NSApplication::replaceSharedForTesting(application_)),
      previousPointer_(NSEvent::mouseLocation()),
      lastPointer_(previousPointer_) {}

UIDriver::~UIDriver() {
  NSEvent::setMouseLocation(previousPointer_);
  NSApplication::replaceSharedForTesting(previousApplication_);
}

void UIDriver::advance(Duration duration) {
  dispatch_.runUntilIdle();
  dispatch_.advanceAndRun(duration);
}

CGPoint UIDriver::screenPoint(const NSView& view, std::optional<CGPoint> pointInView) {
  CGRect bounds = view.bounds();
  // The centre is taken from the bounds, not the frame, so bounds that start at (0, 50) and
  // measure 100 by 20 give (50, 60).
  CGPoint local = pointInView.value_or(CGPoint{CGRectGetMidX(bounds), CGRectGetMidY(bounds)});
  CGPoint inWindow = view.convertPointToView(local, nullptr);
  auto window = view.window();
  return window ? window->convertPointToScreen(inWindow) : inWindow;
}

NSWindow::Ref UIDriver::windowAt(CGPoint screen) const {
  for (const auto& window : application_->orderedWindows())
    if (takesMouseEvent(*window, screen)) return window;
  return nullptr;
}

bool UIDriver::takesMouseEvent(const NSWindow& window, CGPoint screen) {
  if (window.ignoresMouseEvents() || !NSMouseInRect(screen, window.frame(), false)) return false;
  // A fully clear background lets clicks through except where a view of the content is; any
  // other alpha, however small, takes the whole frame.
  if (window.backgroundColor()->alphaComponent() > 0) return true;
  // The root and content views span the window, so hitting just one of them counts as empty area
  // and the search goes on to the window behind.
  auto hit = window.rootView()->hitTest(window.convertPointFromScreen(screen));
  return hit && hit != window.rootView() && hit != window.contentView();
}

NSView::Ref UIDriver::viewAt(CGPoint screen) const {
  auto window = windowAt(screen);
  return window ? window->rootView()->hitTest(window->convertPointFromScreen(screen)) : nullptr;
}

NSEvent UIDriver::mouseEvent(NSEventType type, CGPoint screen, const NSWindow::Ref& window, long clickCount) const {
  NSEvent event;
  event.type = type;
  event.window = window;
  event.locationInWindow = window ? window->convertPointFromScreen(screen) : screen;
  // A move from (10, 10) to (15, 30) gives deltaX 5 and deltaY -20.
  event.deltaX = screen.x - lastPointer_.x;
  event.deltaY = lastPointer_.y - screen.y;  // AppKit's deltas grow downwards
  event.clickCount = clickCount;
  return event;
}

void UIDriver::deliver(NSEvent event, const NSWindow::Ref& window) {
  // A monitor may replace the event or swallow it; an empty result ends the delivery here. Without
  // a window the monitors still see the event.
  auto passed = EventMonitor::dispatchLocal(event);
  if (passed && window) window->sendEvent(*passed);
}

void UIDriver::movePointer(CGPoint screen) {
  lastPointer_ = NSEvent::mouseLocation();
  NSEvent::setMouseLocation(screen);
}

void UIDriver::trackPointer(NSEventType type) {
  CGPoint screen = NSEvent::mouseLocation();
  // Looked up again instead of passed in, because a monitor may have moved or closed windows since
  // the event was built. Every window but the topmost gets no point, even when its frame lies
  // under the pointer.
  auto top = windowAt(screen);
  NSEvent event = mouseEvent(type, screen, top, 0);
  for (const auto& window : application_->orderedWindows())
    window->trackPointer(window == top ? std::optional(window->convertPointFromScreen(screen)) : std::nullopt, event);
}

void UIDriver::moveMouse(CGPoint screen) {
  CGPoint from = NSEvent::mouseLocation();
  lastPointer_ = from;
  // Built while the pointer is still at its old place. If a monitor swallows the event, the
  // pointer has moved all the same and only the tracking areas hear nothing.
  NSEvent event = mouseEvent(NSEventType::MouseMoved, screen, windowAt(screen), 0);
  NSEvent::setMouseLocation(screen);
  auto passed = EventMonitor::dispatchLocal(event);
  if (passed) trackPointer(NSEventType::MouseMoved);
}

void UIDriver::moveMouse(const NSView& view, std::optional<CGPoint> pointInView) {
  moveMouse(screenPoint(view, pointInView));
}

void UIDriver::press(CGPoint screen, long clickCount) {
  // The move goes first, so that tracking areas see the pointer arrive before the button goes
  // down. The window is looked up only afterwards, since their owners may have changed what is on
  // top.
  if (NSEvent::mouseLocation() != screen) moveMouse(screen);
  auto window = windowAt(screen);
  // Held weakly: if the window is gone before the drag or the release, those events reach only the
  // monitors.
  mouseDownWindow_ = window;
  if (window && window->canBecomeKeyWindow() && !window->isKeyWindow()) window->makeKeyAndOrderFront(nullptr);
  deliver(mouseEvent(NSEventType::LeftMouseDown, screen, window, clickCount), window);
  beginGestures(screen, window);
}

void UIDriver::drag(CGPoint screen) {
  auto window = mouseDownWindow_.lock();
  movePointer(screen);  // first, so that the deltas run from where the pointer was
  NSEvent event = mouseEvent(NSEventType::LeftMouseDragged, screen, window, 0);
  deliver(event, window);
  dragGestures(screen);
}

void UIDriver::release(CGPoint screen, long clickCount) {
  auto window = mouseDownWindow_.lock();
  mouseDownWindow_.reset();
  // For a release in place this makes the last and the current position equal, so the deltas are
  // 0.
  movePointer(screen);
  NSEvent event = mouseEvent(NSEventType::LeftMouseUp, screen, window, clickCount);
  deliver(event, window);
  endGestures(screen);
}

void UIDriver::cancelMouseTracking() {
  NSEvent event = mouseEvent(NSEventType::MouseMoved, NSEvent::mouseLocation(), nullptr, 0);
  // allViews returns a list of strong references, so the views stay alive even if an owner removes
  // some of them while it is being told.
  for (const auto& view : allViews())
    for (const auto& area : view->trackingAreas())
      if (auto owner = area->owner(); owner && area->pointerInside()) {
        event.window = view->window();
        owner->mouseCancelled(event);
      }
}

void UIDriver::click(CGPoint screen, long clickCount) {
  press(screen, clickCount);
  release(screen, clickCount);
}

void UIDriver::click(const NSView& view, std::optional<CGPoint> pointInView) { click(screenPoint(view, pointInView)); }

void UIDriver::rightClick(CGPoint screen) {
  if (NSEvent::mouseLocation() != screen) moveMouse(screen);
  auto window = windowAt(screen);
  // Both events go to the window found here, even if handling the first one reorders the windows.
  // No gestures are tracked for the right button.
  mouseDownWindow_ = window;
  deliver(mouseEvent(NSEventType::RightMouseDown, screen, window, 1), window);
  mouseDownWindow_.reset();
  deliver(mouseEvent(NSEventType::RightMouseUp, screen, window, 1), window);
}

void UIDriver::dragFrom(CGPoint from, CGPoint to, int steps) {
  press(from);
  // From (0, 0) to (100, 40) in 4 steps the drags land on (25, 10), (50, 20), (75, 30) and (100,
  // 40), and the release repeats the last point. With 0 steps the loop is skipped and the press is
  // followed directly by the release at the end point.
  for (int step = 1; step <= steps; ++step) {
    CGFloat t = static_cast<CGFloat>(step) / steps;
    drag({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  release(to);
}

void UIDriver::scroll(CGPoint screen, CGFloat deltaX, CGFloat deltaY, bool precise) {
  if (NSEvent::mouseLocation() != screen) moveMouse(screen);
  auto window = windowAt(screen);
  NSEvent event = mouseEvent(NSEventType::ScrollWheel, screen, window, 0);
  // Replaces the pointer deltas that mouseEvent filled in: here they mean the distance scrolled.
  event.deltaX = deltaX;
  event.deltaY = deltaY;
  event.scrollingDeltaX = deltaX;
  event.scrollingDeltaY = deltaY;
  event.hasPreciseScrollingDeltas = precise;
  deliver(event, window);
}

void UIDriver::pressKey(std::uint16_t keyCode, NSEventModifierFlags flags, const std::string& characters) {
  auto window = application_->keyWindow();
  NSEvent down;
  down.type = NSEventType::KeyDown;
  down.modifierFlags = flags;
  down.keyCode = keyCode;
  down.characters = characters;
  down.window = window;
  KeyPipeline::deliverKeyDown(down, window);
  // The key-up goes to the window that was key when the key went down, even if the key-down made
  // another one key.
  NSEvent up = down;
  up.type = NSEventType::KeyUp;
  deliver(up, window);
}

void UIDriver::type(const std::string& text) {
  for (std::size_t start = 0; start < text.size();) {
    // Takes one lead byte and the continuation bytes (binary 10xxxxxx) after it: in "aé", the
    // bytes 61 C3 A9, the first key carries 61 and the second C3 A9, because A9 & C0 is 80.
    std::size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    pressKey(0, 0, text.substr(start, end - start));
    start = end;
  }
}

void UIDriver::paste(const std::string& text) {
  auto window = application_->keyWindow();
  if (!window) return;
  // No key events are sent, and a first responder that is not a text field leaves the text unused.
  if (auto field = std::dynamic_pointer_cast<NSTextField>(window->firstResponder())) field->insertText(text);
}

void UIDriver::endEditing() {
  if (auto window = application_->keyWindow()) window->makeFirstResponder(nullptr);
}

void UIDriver::makeKey(NSWindow& window) { window.makeKeyAndOrderFront(nullptr); }

void UIDriver::setSystemAppearanceDark(bool dark) {
  // The preference is written and synchronised inside the change, and the notification follows, so
  // whoever reacts to either can already read the new style. Light has no value of its own: the
  // key is removed.
  KeyValueObserving::changeValue(*application_, "effectiveAppearance", [&] {
    CFPreferencesSetValue("AppleInterfaceStyle", dark ? std::optional<Value>(Value("Dark")) : std::nullopt,
                          globalPreferencesDomain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    CFPreferencesSynchronize(globalPreferencesDomain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
  });
  DistributedNotificationCenter::defaultCenter().postNotificationName("AppleInterfaceThemeChangedNotification",
                                                                      std::nullopt, std::nullopt, true);
  for (const auto& window : application_->windows()) window->rootView()->effectiveAppearanceDidChange();
}

void UIDriver::answerModal(NSModalResponse response) {
  // The shared application is this driver's own for as long as the driver lives.
  answerModal([response](NSWindow& /*window*/) { NSApplication::shared().stopModalWithCode(response); });
}

void UIDriver::answerModal(NSApplication::ModalScript script) { application_->scriptModalRun(std::move(script)); }

bool UIDriver::answerModal(const NSModalAnswer& answer) { return NSModalScript::answerPending(answer); }

bool UIDriver::answerSheet(NSWindow& window, NSModalResponse response) {
  auto sheet = window.attachedSheet();
  if (!sheet) return false;
  window.endSheet(sheet, response);
  return true;
}

std::vector<NSView::Ref> UIDriver::allViews() const {
  std::vector<NSView::Ref> views;
  for (const auto& window : application_->windows()) collectViews(window->rootView(), views);
  return views;
}

NSButton::Ref UIDriver::findButton(const std::string& title) const {
  return find<NSButton>([&](const NSButton& button) { return button.title() == title; });
}

}  // namespace platform
