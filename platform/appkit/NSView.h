#pragma once
// NSView: a rectangle of a window's content, in a tree. The frame is in the superview's coordinates
// (for the root view of a window, in the window's), the bounds are the view's own; a flipped view's
// y axis grows downwards. Bounds keep the frame's size (the model does not scale). The superview and
// the window are held weakly; a view holds its subviews.
//
// Inspectable state for tests: how often `setFrame:` ran, displays and layouts were asked for and
// ran, and the tracking areas. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/NSAppearance.h"
#include "platform/appkit/NSResponder.h"
#include "platform/appkit/NSTrackingArea.h"
#include "platform/coregraphics/CGGeometry.h"

namespace platform {

class CALayer;
class NSGestureRecognizer;
class NSWindow;
struct NSLayoutAnchor;

using NSInteger = long;

// Where a subview goes among its siblings, or a window among the windows.
enum NSWindowOrderingMode : int { NSWindowBelow = -1, NSWindowOut = 0, NSWindowAbove = 1 };

// Whether the pointer at `point` is in `rect`: the minimum x edge is inside, the maximum not; along
// y the edge at the top is inside (the minimum y in flipped coordinates, the maximum otherwise).
bool NSMouseInRect(CGPoint point, CGRect rect, bool flipped);

class NSView : public NSResponder {
 public:
  using Ref = std::shared_ptr<NSView>;
  QV_ACTION_CLASS(NSView, NSResponder)

  explicit NSView(CGRect frame = CGRectZero);
  ~NSView() override;

  // Geometry. Every frame change goes through setFrame (origin and size setters call it).
  CGRect frame() const { return frame_; }
  virtual void setFrame(CGRect frame);
  void setFrameOrigin(CGPoint origin);
  void setFrameSize(CGSize size);
  std::size_t setFrameCount() const { return setFrameCount_; }
  CGRect bounds() const { return {boundsOrigin_, frame_.size}; }
  void setBoundsOrigin(CGPoint origin);
  virtual bool isFlipped() const { return false; }

  // The tree. Adding a view takes it from its old superview first; adding the view itself or one of
  // its ancestors is ignored.
  Ref superview() const { return superview_.lock(); }
  const std::vector<Ref>& subviews() const { return subviews_; }
  void addSubview(const Ref& view);
  void addSubview(const Ref& view, NSWindowOrderingMode place, const Ref& relativeTo);
  virtual void removeFromSuperview();
  bool isDescendantOf(const NSView& view) const;
  std::shared_ptr<NSWindow> window() const { return window_.lock(); }
  virtual void viewWillMoveToWindow(NSWindow* /*window*/) {}
  virtual void viewDidMoveToWindow() {}
  virtual void viewDidMoveToSuperview() {}
  // Controls override it; a plain view answers -1.
  virtual NSInteger tag() const { return -1; }
  // This view or the first descendant, depth first, with the tag.
  Ref viewWithTag(NSInteger tag);

  // Conversions; a null view stands for the window's base coordinates.
  CGPoint convertPointFromView(CGPoint point, const NSView* view) const;
  CGPoint convertPointToView(CGPoint point, const NSView* view) const;
  CGRect convertRectFromView(CGRect rect, const NSView* view) const;
  CGRect convertRectToView(CGRect rect, const NSView* view) const;
  // The part of the bounds that no ancestor clips away (empty: zero).
  CGRect visibleRect() const;

  // The deepest visible view at the point (in the superview's coordinates), topmost subviews first;
  // null outside the frame or when hidden.
  virtual Ref hitTest(CGPoint point);

  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden) { hidden_ = hidden; }
  bool isHiddenOrHasHiddenAncestor() const;
  CGFloat alphaValue() const { return alphaValue_; }
  void setAlphaValue(CGFloat alpha) { alphaValue_ = alpha; }
  const std::string& toolTip() const { return toolTip_; }
  void setToolTip(std::string toolTip) { toolTip_ = std::move(toolTip); }

  // Display and layout are asked for and run later; the counters say how often.
  bool needsDisplay() const { return needsDisplay_; }
  void setNeedsDisplay(bool needs);
  std::size_t needsDisplayCount() const { return needsDisplayCount_; }
  void display();
  void displayIfNeeded();
  std::size_t displayCount() const { return displayCount_; }
  bool needsLayout() const { return needsLayout_; }
  void setNeedsLayout(bool needs);
  virtual void layout();
  // Lays out this view and its descendants that asked for it, parents first.
  void layoutSubtreeIfNeeded();
  // Runs after each layout of the view (how a view controller hears of its view's layout).
  void setLayoutObserver(std::function<void()> observer) { layoutObserver_ = std::move(observer); }
  std::size_t layoutCount() const { return layoutCount_; }
  // The view's own drawing, in its coordinates, into the current graphics context.
  virtual void draw(CGRect /*dirtyRect*/) {}
  // A view that refreshes its layer's content itself answers true: display then runs updateLayer.
  virtual bool wantsUpdateLayer() const { return false; }
  virtual void updateLayer() {}

  // Layers: a view that wants one gets a layer (dropped when it no longer wants it); the snapshot
  // renders a layer-backed view's layer with the view's bounds.
  bool wantsLayer() const { return wantsLayer_; }
  virtual void setWantsLayer(bool wants);
  std::shared_ptr<CALayer> layer() const { return layer_; }
  void setLayer(std::shared_ptr<CALayer> layer) { layer_ = std::move(layer); }
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }

  // Appearance: the view's own, else its superview's, else its window's, else the application's.
  const std::optional<NSAppearance>& appearance() const { return appearance_; }
  void setAppearance(std::optional<NSAppearance> appearance);
  NSAppearance effectiveAppearance() const;
  // Runs the implementation the object runtime holds for it now (see runtimeClass); an override
  // that does not call this one bypasses whatever a module exchanged in.
  virtual void viewDidChangeEffectiveAppearance();
  // Tells this view and every descendant that the effective appearance changed.
  void effectiveAppearanceDidChange();

  // Tracking areas. updateTrackingAreas is called when the view's place in its window changed and
  // the pointer next moves (frame, bounds or window changed).
  const std::vector<NSTrackingArea::Ref>& trackingAreas() const { return trackingAreas_; }
  void addTrackingArea(const NSTrackingArea::Ref& area);
  void removeTrackingArea(const NSTrackingArea::Ref& area);
  virtual void updateTrackingAreas() {}
  bool trackingAreasNeedUpdate() const { return trackingAreasNeedUpdate_; }
  // Runs updateTrackingAreas on this view and its descendants that need it.
  void updateTrackingAreasIfNeeded();

  // The object runtime's class "NSView", registered on first use with the instance method
  // viewDidChangeEffectiveAppearance (which does nothing). Modules add category methods to it and
  // may exchange implementations; they apply to every view.
  static Class runtimeClass();
  // What the runtime's view methods are, cast from IMP: the view and the selector sent.
  using RuntimeMethod = void (*)(NSView& self, SEL selector);
  // Sends the selector through the runtime; false when the class has no such method.
  bool sendRuntimeMessage(SEL selector);

  // Gesture recognisers, recognised by the UI driver from its own input.
  const std::vector<std::shared_ptr<NSGestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
  void addGestureRecognizer(const std::shared_ptr<NSGestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<NSGestureRecognizer>& recognizer);
  // Drag destinations: the pasteboard types the view takes in drops (each kept once).
  virtual void registerForDraggedTypes(const std::vector<std::string>& types);
  void unregisterDraggedTypes() { registeredDraggedTypes_.clear(); }
  const std::vector<std::string>& registeredDraggedTypes() const { return registeredDraggedTypes_; }

  // Layout constraints (NSLayoutConstraint.h): the view's anchors, and whether its frame follows
  // its autoresizing mask rather than constraints.
  NSLayoutAnchor leadingAnchor();
  NSLayoutAnchor trailingAnchor();
  NSLayoutAnchor centerYAnchor();
  NSLayoutAnchor heightAnchor();
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMaskIntoConstraints_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    translatesAutoresizingMaskIntoConstraints_ = translates;
  }

 protected:
  // For windows: the root view of a window, and the views below it, learn their window here.
  friend class NSWindow;
  void setWindow(const std::shared_ptr<NSWindow>& window);

 private:
  CGPoint pointToSuperview(CGPoint point) const;
  CGPoint pointFromSuperview(CGPoint point) const;
  bool flippedAgainstSuperview() const;
  void detachFromSuperview();

  CGRect frame_;
  CGPoint boundsOrigin_;
  std::size_t setFrameCount_ = 0;
  std::weak_ptr<NSView> superview_;
  // The same superview for the hot paths (hit testing, conversions): a superview clears it in its
  // subviews when it goes, so it is never left dangling.
  NSView* parent_ = nullptr;
  std::weak_ptr<NSWindow> window_;
  std::vector<Ref> subviews_;
  bool hidden_ = false;
  CGFloat alphaValue_ = 1;
  std::string toolTip_;
  bool needsDisplay_ = false;
  std::size_t needsDisplayCount_ = 0;
  std::size_t displayCount_ = 0;
  bool needsLayout_ = false;
  std::size_t layoutCount_ = 0;
  std::function<void()> layoutObserver_;
  bool wantsLayer_ = false;
  std::shared_ptr<CALayer> layer_;
  bool clipsToBounds_ = false;
  std::optional<NSAppearance> appearance_;
  std::vector<NSTrackingArea::Ref> trackingAreas_;
  bool trackingAreasNeedUpdate_ = false;
  std::vector<std::shared_ptr<NSGestureRecognizer>> gestureRecognizers_;
  std::vector<std::string> registeredDraggedTypes_;
  bool translatesAutoresizingMaskIntoConstraints_ = true;
};

}  // namespace platform
