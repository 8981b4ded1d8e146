#pragma once
// The responder that owns a view's mouse-tracking area and forwards its events, with their phase,
// to the view's closure. It holds the view weakly (the view keeps the tracker), reaches it only
// through that reference, and on detach or at its end removes its area from the view if the view
// is still there.

#include <memory>

#include "Sources/NSView/ViewGestures.h"

namespace NSView {

class QVMouseTracker : public platform::NSResponder {
 public:
  QVMouseTracker(const std::shared_ptr<platform::NSView>& view, platform::NSTrackingAreaOptions options,
                 MouseTrackingHandler handler);
  ~QVMouseTracker() override;
  QVMouseTracker(const QVMouseTracker&) = delete;
  QVMouseTracker& operator=(const QVMouseTracker&) = delete;

  // Adds the area (zero rectangle, the options, this tracker as owner) to the view.
  void attach();
  // Removes the area from the view if it is still there and drops the closure.
  void detach();

  platform::NSTrackingAreaOptions options() const { return options_; }
  const platform::NSTrackingArea::Ref& trackingArea() const { return trackingArea_; }

  void mouseEntered(const platform::NSEvent& event) override { forward(QVMouseTrackingPhase::entered, event); }
  void mouseMoved(const platform::NSEvent& event) override { forward(QVMouseTrackingPhase::moved, event); }
  void mouseExited(const platform::NSEvent& event) override { forward(QVMouseTrackingPhase::exited, event); }
  void mouseCancelled(const platform::NSEvent& event) override { forward(QVMouseTrackingPhase::cancelled, event); }

 private:
  void forward(QVMouseTrackingPhase phase, const platform::NSEvent& event);

  std::weak_ptr<platform::NSView> view_;
  MouseTrackingHandler handler_;
  platform::NSTrackingAreaOptions options_;
  platform::NSTrackingArea::Ref trackingArea_;
};

}  // namespace NSView
