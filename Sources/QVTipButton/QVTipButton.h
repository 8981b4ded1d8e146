#pragma once
// QVTipButton: an image button that shows a short tip in a small window of its own at the pointer
// while the pointer is over it or while it has keyboard focus. A toggle button may have a second
// tip for its on state, and the button can tint its images with the accent colour while the tip
// shows. A process-wide switch turns every button's tips off; a button's own switch overrides it.
// Each hide drops the tip window; the next show makes a new one. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/NSButton.h"

namespace QVTipButton {

class QVTipWindow;

class QVTipButton : public platform::NSButton {
 public:
  using Ref = std::shared_ptr<QVTipButton>;
  QV_ACTION_CLASS(QVTipButton, platform::NSButton)

  // A toggle button when an alternate image or tip is given (starting off), else a momentary
  // push-in button; tinted with the secondary label colour until the first state change or show.
  static Ref make(platform::NSImage::Ref image, std::optional<std::string> tooltip,
                  platform::NSImage::Ref alternateImage = nullptr,
                  std::optional<std::string> alternateTooltip = std::nullopt, bool adjustAlternateImage = true,
                  bool isBordered = false);
  explicit QVTipButton(platform::CGRect frame = platform::CGRectZero) : NSButton(frame) {}
  ~QVTipButton() override;

  // Read at each show: a change affects later tips, not one already shown.
  static bool showTip() { return showTip_; }
  static void setShowTip(bool show) { showTip_ = show; }
  // Nothing: follow showTip().
  const std::optional<bool>& isShowTip() const { return isShowTip_; }
  virtual void setIsShowTip(std::optional<bool> show) { isShowTip_ = show; }

  // Any assignment hides the tip.
  void setHidden(bool hidden) override;
  // The tip shown takes the new state's text in place; the images take the accent tint.
  void setState(platform::NSControlStateValue state) override;
  bool acceptsFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  // The tip of the current state.
  std::optional<std::string> accessibilityLabel() const override;
  void removeFromSuperview() override;
  // One area over the bounds; hides the tip when the pointer is no longer inside.
  void updateTrackingAreas() override;
  void mouseEntered(const platform::NSEvent& event) override;
  void mouseExited(const platform::NSEvent& event) override;
  void mouseCancelled(const platform::NSEvent& event) override;

 private:
  // The tip for the state: an on-state button with an alternate image has only alternateTip.
  std::optional<std::string> currentTip() const;
  // Showing and hiding the tip (showTip() is the process-wide switch).
  void presentTip();
  void hideTip();
  // The accent colour while the tip shows, none when the images are not adjusted.
  void tintForShownTip();

  static inline bool showTip_ = true;

  std::optional<bool> isShowTip_;
  std::optional<std::string> tip_;
  std::optional<std::string> alternateTip_;
  bool adjustAlternateImage_ = true;
  std::shared_ptr<QVTipWindow> tipWindow_;
};

}  // namespace QVTipButton
