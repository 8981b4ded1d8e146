#pragma once
// QVScrollLabel: a one-line label drawn by a text layer. Text that fits is shown centred
// vertically; text wider than the label is cut in the middle at rest and, while the pointer is
// over it, scrolls to its end and back at `speed` points a second, pausing half a second at each
// end, until the pointer leaves. A click calls clickHandler.
//
// Every pass of the loop belongs to a generation, started by an entry and ended by an exit that
// resets or by assigning no text: the half-second steps (which hold the label weakly) and stop
// reports of an older generation do nothing, so a loop never outlives the hover that began it.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSFont.h"
#include "platform/appkit/NSTextFieldCell.h"
#include "platform/appkit/NSView.h"
#include "platform/quartzcore/CABasicAnimation.h"
#include "platform/quartzcore/CATextLayer.h"

namespace QVScrollLabel {

class QVScrollLabel : public platform::NSView, public platform::CAAnimationDelegate {
 public:
  using Ref = std::shared_ptr<QVScrollLabel>;
  QV_ACTION_CLASS(QVScrollLabel, platform::NSView)

  static Ref make(platform::CGRect frame);

  // Kept in the text layer. Assigning a text measures it; assigning none stops scrolling at once.
  std::optional<std::string> stringValue() const;
  void setStringValue(std::optional<std::string> text);
  platform::NSFont::Ref font() const;
  // Measures the current text again.
  void setFont(const platform::NSFont::Ref& font);
  platform::NSColor::Ref textColor() const;
  void setTextColor(const platform::NSColor::Ref& color);
  // Head, tail or middle truncation; other modes are ignored.
  platform::NSLineBreakMode lineBreakMode() const;
  void setLineBreakMode(platform::NSLineBreakMode mode);
  // Points a second; 0 stores 40. Every assignment asks for layout.
  unsigned speed() const { return speed_; }
  void setSpeed(unsigned speed);

  bool isScrollEnable = true;
  std::function<void(QVScrollLabel&)> clickHandler;
  // The text's measured size, rounded up.
  platform::CGSize textSize;

  // The frame takes textSize (not measured again); the result is textSize.
  platform::CGSize sizeToFit();

  void layout() override;
  void mouseEntered(const platform::NSEvent& event) override;
  void mouseExited(const platform::NSEvent& event) override;
  void mouseDown(const platform::NSEvent& event) override;
  void animationDidStop(platform::CABasicAnimation& animation, bool finished) override;

  // Use make(); public for std::make_shared.
  explicit QVScrollLabel(platform::CGRect frame) : NSView(frame) {}

 private:
  const platform::CATextLayer::Ref& textLayer() const;
  void initialize();
  void addMouseTrackingArea();
  platform::CABasicAnimation::Ref createScrollAnimation();
  platform::CABasicAnimation::Ref createReverseScrollAnimation();
  platform::CABasicAnimation::Ref createAnimation(platform::CGFloat toValue);
  // Ends the current generation: its pending steps and reports will do nothing.
  void resetScrolling(platform::CGRect frame);
  void after(double seconds, void (QVScrollLabel::*step)());
  void addForwardPass();
  void addBackwardPass();

  unsigned speed_ = 40;
  bool canScroll_ = false;
  double animationDuration_ = 0;
  platform::CGRect scrollOriginFrame_;
  platform::CGRect originFrame_;
  mutable platform::CATextLayer::Ref textLayer_;
  unsigned generation_ = 0;
};

}  // namespace QVScrollLabel
