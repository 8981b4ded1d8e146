#pragma once
// NSWindow, headless: a frame on the screen (screen coordinates, y up), a root view holding the
// content view and the title bar's standard buttons, a first responder, key and main state, child
// windows and sheets. Without the full-size-content bit a titled window's frame is its content
// rectangle plus a 28-point title bar above it; otherwise the content fills the frame.
//
// Windows are made with NSWindow::make (or makeWindow for subclasses), which links the views to
// the window. The application holds a window from the first time it is ordered in until it is
// closed; one that is not released when closed lives on only while someone else holds it (as its
// owner does on the platform). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/NSAppearance.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSModalResponse.h"
#include "platform/appkit/NSScreen.h"
#include "platform/appkit/NSView.h"
#include "platform/appkit/NSViewController.h"
#include "platform/appkit/NSWindowDelegate.h"

namespace platform {

class NSWindowController;

using NSWindowStyleMask = std::uint64_t;
inline constexpr NSWindowStyleMask NSWindowStyleMaskBorderless = 0;
inline constexpr NSWindowStyleMask NSWindowStyleMaskTitled = 1 << 0;
inline constexpr NSWindowStyleMask NSWindowStyleMaskClosable = 1 << 1;
inline constexpr NSWindowStyleMask NSWindowStyleMaskMiniaturizable = 1 << 2;
inline constexpr NSWindowStyleMask NSWindowStyleMaskResizable = 1 << 3;
inline constexpr NSWindowStyleMask NSWindowStyleMaskUtilityWindow = 1 << 4;
inline constexpr NSWindowStyleMask NSWindowStyleMaskNonactivatingPanel = 1 << 7;
inline constexpr NSWindowStyleMask NSWindowStyleMaskHUDWindow = 1 << 13;
inline constexpr NSWindowStyleMask NSWindowStyleMaskFullScreen = 1 << 14;
inline constexpr NSWindowStyleMask NSWindowStyleMaskFullSizeContentView = 1 << 15;

enum class NSBackingStoreType { Retained = 0, Nonretained = 1, Buffered = 2 };
enum class NSWindowTitleVisibility { Visible = 0, Hidden = 1 };
enum class NSWindowButton { Close = 0, Miniaturize = 1, Zoom = 2 };

using NSWindowLevel = long;
inline constexpr NSWindowLevel NSNormalWindowLevel = 0;
inline constexpr NSWindowLevel NSFloatingWindowLevel = 3;
inline constexpr NSWindowLevel NSModalPanelWindowLevel = 8;
inline constexpr NSWindowLevel NSStatusWindowLevel = 25;
inline constexpr NSWindowLevel NSPopUpMenuWindowLevel = 101;
inline constexpr NSWindowLevel NSScreenSaverWindowLevel = 1000;

inline constexpr CGFloat NSWindowTitleBarHeight = 28;

// Posted on the default centre with the window as the object.
inline constexpr const char* NSWindowDidBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";
inline constexpr const char* NSWindowDidResignKeyNotification = "NSWindowDidResignKeyNotification";
inline constexpr const char* NSWindowDidBecomeMainNotification = "NSWindowDidBecomeMainNotification";
inline constexpr const char* NSWindowDidResignMainNotification = "NSWindowDidResignMainNotification";
inline constexpr const char* NSWindowWillCloseNotification = "NSWindowWillCloseNotification";
inline constexpr const char* NSWindowDidMoveNotification = "NSWindowDidMoveNotification";
inline constexpr const char* NSWindowDidResizeNotification = "NSWindowDidResizeNotification";
inline constexpr const char* NSWindowDidEnterFullScreenNotification = "NSWindowDidEnterFullScreenNotification";
inline constexpr const char* NSWindowDidExitFullScreenNotification = "NSWindowDidExitFullScreenNotification";
inline constexpr const char* NSWindowDidMiniaturizeNotification = "NSWindowDidMiniaturizeNotification";

class NSWindow : public NSResponder {
 public:
  using Ref = std::shared_ptr<NSWindow>;
  QV_ACTION_CLASS(NSWindow, NSResponder)

  NSWindow(CGRect contentRect, NSWindowStyleMask style, NSBackingStoreType backing = NSBackingStoreType::Buffered,
           bool defer = false);
  ~NSWindow() override;

  static Ref make(CGRect contentRect, NSWindowStyleMask style,
                  NSBackingStoreType backing = NSBackingStoreType::Buffered, bool defer = false);
  template <class Window, class... Arguments>
  static std::shared_ptr<Window> makeWindow(Arguments&&... arguments) {
    auto window = std::make_shared<Window>(std::forward<Arguments>(arguments)...);
    window->attachViews();
    return window;
  }

  static CGRect frameRectForContentRect(CGRect contentRect, NSWindowStyleMask style);
  static CGRect contentRectForFrameRect(CGRect frameRect, NSWindowStyleMask style);
  CGRect contentRectForFrameRect(CGRect frameRect) const { return contentRectForFrameRect(frameRect, styleMask_); }

  // Frame. Every change goes through setFrame (counted), which moves the child windows along.
  CGRect frame() const { return frame_; }
  virtual void setFrame(CGRect frame, bool display);
  void setFrameOrigin(CGPoint origin);
  void setContentSize(CGSize size);
  std::size_t setFrameCount() const { return setFrameCount_; }
  // The screen holding most of the frame, else the first screen.
  NSScreen::Ref screen() const;
  void center();
  CGPoint convertPointToScreen(CGPoint point) const;
  CGPoint convertPointFromScreen(CGPoint point) const;
  CGRect convertRectToScreen(CGRect rect) const;
  CGRect convertRectFromScreen(CGRect rect) const;
  // The pointer in the window's base coordinates.
  CGPoint mouseLocationOutsideOfEventStream() const;

  NSWindowStyleMask styleMask() const { return styleMask_; }
  void setStyleMask(NSWindowStyleMask style);
  NSBackingStoreType backingType() const { return backing_; }
  NSWindowLevel level() const { return level_; }
  void setLevel(NSWindowLevel level) { level_ = level; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  NSWindowTitleVisibility titleVisibility() const { return titleVisibility_; }
  void setTitleVisibility(NSWindowTitleVisibility visibility) { titleVisibility_ = visibility; }
  bool titlebarAppearsTransparent() const { return titlebarAppearsTransparent_; }
  void setTitlebarAppearsTransparent(bool transparent) { titlebarAppearsTransparent_ = transparent; }
  // The window background colour: windowBackgroundColor unless set.
  NSColor::Ref backgroundColor() const;
  void setBackgroundColor(NSColor::Ref color) { backgroundColor_ = std::move(color); }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  bool hasShadow() const { return hasShadow_; }
  void setHasShadow(bool shadow) { hasShadow_ = shadow; }
  CGFloat alphaValue() const { return alphaValue_; }
  void setAlphaValue(CGFloat alpha) { alphaValue_ = alpha; }
  bool isMovable() const { return movable_; }
  void setMovable(bool movable) { movable_ = movable; }
  bool isMovableByWindowBackground() const { return movableByWindowBackground_; }
  void setMovableByWindowBackground(bool movable) { movableByWindowBackground_ = movable; }
  bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
  void setIgnoresMouseEvents(bool ignores) { ignoresMouseEvents_ = ignores; }
  // Recorded only: the application lets go of every window it closes, whatever this says.
  bool isReleasedWhenClosed() const { return releasedWhenClosed_; }
  void setReleasedWhenClosed(bool released) { releasedWhenClosed_ = released; }
  std::optional<NSAppearance> appearance() const { return appearance_; }
  void setAppearance(std::optional<NSAppearance> appearance);
  // The window's own appearance, else the application's.
  NSAppearance effectiveAppearance() const;

  // A titled window has all three; others none.
  NSButton::Ref standardWindowButton(NSWindowButton button) const;

  // Views. The root view holds the content view and the title bar's buttons.
  const NSView::Ref& rootView() const { return rootView_; }
  const NSView::Ref& contentView() const { return contentView_; }
  void setContentView(NSView::Ref view);
  const NSViewController::Ref& contentViewController() const { return contentViewController_; }
  void setContentViewController(NSViewController::Ref controller);
  std::shared_ptr<NSWindowController> windowController() const { return windowController_.lock(); }
  void setWindowController(const std::shared_ptr<NSWindowController>& controller) { windowController_ = controller; }
  std::shared_ptr<NSWindowDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<NSWindowDelegate>& delegate) { delegate_ = delegate; }

  // The window itself unless another responder took it.
  NSResponder::Ref firstResponder() const;
  // False when the responder does not accept or the current one does not resign; a null responder
  // makes the window first responder.
  bool makeFirstResponder(const NSResponder::Ref& responder);

  // Ordering, key and main.
  bool isVisible() const { return visible_; }
  void orderFront(const ObjectRef& sender);
  void orderFrontRegardless() { orderFront(nullptr); }
  void orderOut(const ObjectRef& sender);
  void makeKeyAndOrderFront(const ObjectRef& sender);
  virtual bool canBecomeKeyWindow() const;
  virtual bool canBecomeMainWindow() const;
  bool isKeyWindow() const;
  bool isMainWindow() const;
  void makeKeyWindow();
  void makeMainWindow();
  // Closing: the window leaves the screen, its child windows close with it, and the application
  // lets it go.
  void close();
  // Asks the delegate, then closes; a window that is not closable beeps instead.
  void performClose(const ObjectRef& sender);
  bool isMiniaturized() const { return miniaturized_; }
  // Miniaturises a miniaturizable window; any other beeps.
  void performMiniaturize(const ObjectRef& sender);
  void miniaturize(const ObjectRef& sender);
  void deminiaturize(const ObjectRef& sender);
  bool isZoomed() const { return zoomed_; }
  void zoom(const ObjectRef& sender);
  void toggleFullScreen(const ObjectRef& sender);

  // Child windows, in order; each holds its parent weakly and moves and closes with it.
  const std::vector<Ref>& childWindows() const { return childWindows_; }
  void addChildWindow(const Ref& child, NSWindowOrderingMode place);
  void removeChildWindow(const Ref& child);
  Ref parentWindow() const { return parentWindow_.lock(); }

  // Sheets: one at a time; the handler runs with the answer when it ends.
  using SheetHandler = std::function<void(NSModalResponse)>;
  void beginSheet(const Ref& sheet, SheetHandler handler);
  void endSheet(const Ref& sheet, NSModalResponse response);
  Ref attachedSheet() const { return attachedSheet_; }
  Ref sheetParent() const { return sheetParent_.lock(); }
  bool isSheet() const { return sheetParent() != nullptr; }

  // Events from the application: mouse-down goes to the view under the pointer, drags and the
  // mouse-up to the view that took the mouse-down, the wheel to the view under the pointer, keys
  // to the first responder.
  virtual void sendEvent(const NSEvent& event);
  // Follows the pointer for the tracking areas (none: the pointer is over another window or none).
  void trackPointer(std::optional<CGPoint> locationInWindow, const NSEvent& event);
  // Dragging by the background when the window allows it.
  void mouseDown(const NSEvent& event) override;
  void mouseDragged(const NSEvent& event) override;
  void mouseUp(const NSEvent& event) override;

  void display() { rootView_->displayIfNeeded(); }
  void layoutIfNeeded() { rootView_->layoutSubtreeIfNeeded(); }

 protected:
  void attachViews();

 private:
  // A view leaving the window: as first responder it resigns, and the window takes its place.
  friend class NSView;
  void viewWillLeave(const NSView& view);
  void layOutRoot();
  void placeStandardButtons();
  void post(const char* name);
  void resignKey();
  void resignMain();
  Ref self();

  CGRect frame_;
  NSWindowStyleMask styleMask_;
  NSBackingStoreType backing_;
  std::size_t setFrameCount_ = 0;
  NSWindowLevel level_ = NSNormalWindowLevel;
  std::string title_;
  NSWindowTitleVisibility titleVisibility_ = NSWindowTitleVisibility::Visible;
  bool titlebarAppearsTransparent_ = false;
  NSColor::Ref backgroundColor_;
  bool opaque_ = true;
  bool hasShadow_ = true;
  CGFloat alphaValue_ = 1;
  bool movable_ = true;
  bool movableByWindowBackground_ = false;
  bool ignoresMouseEvents_ = false;
  bool releasedWhenClosed_ = true;
  std::optional<NSAppearance> appearance_;
  std::vector<NSButton::Ref> standardButtons_;
  NSView::Ref rootView_;
  NSView::Ref contentView_;
  NSViewController::Ref contentViewController_;
  std::weak_ptr<NSWindowController> windowController_;
  std::weak_ptr<NSWindowDelegate> delegate_;
  std::weak_ptr<NSResponder> firstResponder_;
  std::weak_ptr<NSView> mouseDownView_;
  std::optional<CGPoint> backgroundDragStart_;
  bool visible_ = false;
  bool miniaturized_ = false;
  bool zoomed_ = false;
  std::optional<CGRect> frameBeforeZoom_;
  std::vector<Ref> childWindows_;
  std::vector<NSWindowOrderingMode> childPlaces_;
  std::weak_ptr<NSWindow> parentWindow_;
  Ref attachedSheet_;
  SheetHandler sheetHandler_;
  std::weak_ptr<NSWindow> sheetParent_;
};

}  // namespace platform
