#include "Sources/QVScrollLabel/QVScrollLabel.h"

#include <cmath>

#include "platform/appkit/CATextLayerFont.h"
#include "platform/appkit/NSScreen.h"
#include "platform/appkit/TextMeasurer.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/CallCopy.h"
#include "platform/quartzcore/CALayer.h"

namespace QVScrollLabel {

namespace {

using platform::CGFloat;
using platform::CGRect;

constexpr unsigned defaultSpeed = 40;
constexpr double pause = 0.5;
constexpr CGFloat defaultFontSize = 13;
// The largest finite double, so neither width nor height limits the measuring and long text is not
// wrapped.
constexpr CGFloat unlimited = 1.7976931348623157e308;
const std::string scrollKey = "scroll";
const std::string reverseScrollKey = "reverseScroll";

// A pass of the loop, marked with the generation that made it.
class ScrollAnimation : public platform::CABasicAnimation {
 public:
  // The key path moves the layer relative to its frame, so 0 is the start of the text and negative
  // values show what lies further right.
  ScrollAnimation(unsigned generation) : CABasicAnimation("transform.translation.x"), generation(generation) {}
  const unsigned generation;
};

}  // namespace

QVScrollLabel::Ref QVScrollLabel::make(platform::CGRect frame) {
  auto label = std::make_shared<QVScrollLabel>(frame);
  label->initialize();
  return label;
}

void QVScrollLabel::initialize() {
  setWantsLayer(true);
  layer()->addSublayer(textLayer());
  // During a scroll the text layer is as wide as its text, so the label has to clip it.
  layer()->setMasksToBounds(true);
}

// Made on first use, even from the const getters, which is why textLayer_ is mutable.
const platform::CATextLayer::Ref& QVScrollLabel::textLayer() const {
  if (!textLayer_) {
    textLayer_ = platform::CATextLayer::layer();
    textLayer_->setTruncationMode(platform::kCATruncationMiddle);
    textLayer_->setWrapped(false);
    platform::setTextLayerFont(*textLayer_, platform::NSFont::systemFontOfSize(defaultFontSize));
    textLayer_->setFontSize(defaultFontSize);
    auto screen = platform::NSScreen::mainScreen();
    textLayer_->setContentsScale(screen ? screen->backingScaleFactor() : 1);
  }
  return textLayer_;
}

std::optional<std::string> QVScrollLabel::stringValue() const { return textLayer()->string(); }

void QVScrollLabel::setStringValue(std::optional<std::string> text) {
  textLayer()->setString(text.value_or(""));
  if (!text) {
    textSize = platform::CGSizeZero;
    originFrame_ = scrollOriginFrame_ = platform::CGRectZero;
    canScroll_ = false;
    animationDuration_ = 0;
    // Raised before the animations are removed, so that a pending step or a stop report from them
    // is already stale.
    ++generation_;
    textLayer()->removeAllAnimations();
    setNeedsLayout(true);
    return;
  }
  auto measured = platform::boundingRect(*text, {unlimited, unlimited},
                                         platform::NSStringDrawingUsesLineFragmentOrigin |
                                             platform::NSStringDrawingUsesFontLeading,
                                         *font());
  // A measured width of 100.2 becomes 101, so the scroll frame is not narrower than the text.
  textSize = {std::ceil(measured.size.width), std::ceil(measured.size.height)};
  setNeedsLayout(true);
}

platform::NSFont::Ref QVScrollLabel::font() const {
  auto font = platform::textLayerFont(*textLayer());
  return font ? font : platform::NSFont::systemFontOfSize(defaultFontSize);
}

void QVScrollLabel::setFont(const platform::NSFont::Ref& font) {
  if (!font) return;
  platform::setTextLayerFont(*textLayer(), font);
  textLayer()->setFontSize(font->pointSize());
  // Assigning the same text again measures it in the new font and asks for layout.
  setStringValue(stringValue());
}

platform::NSColor::Ref QVScrollLabel::textColor() const {
  const auto& color = textLayer()->foregroundColor();
  return color ? platform::NSColor::colorWithCGColor(*color) : nullptr;
}

void QVScrollLabel::setTextColor(const platform::NSColor::Ref& color) {
  textLayer()->setForegroundColor(color ? std::optional(color->cgColor()) : std::nullopt);
}

platform::NSLineBreakMode QVScrollLabel::lineBreakMode() const {
  const auto& mode = textLayer()->truncationMode();
  if (mode == platform::kCATruncationStart) return platform::NSLineBreakMode::ByTruncatingHead;
  if (mode == platform::kCATruncationEnd) return platform::NSLineBreakMode::ByTruncatingTail;
  return platform::NSLineBreakMode::ByTruncatingMiddle;
}

void QVScrollLabel::setLineBreakMode(platform::NSLineBreakMode mode) {
  switch (mode) {
    case platform::NSLineBreakMode::ByTruncatingHead:
      return textLayer()->setTruncationMode(platform::kCATruncationStart);
    case platform::NSLineBreakMode::ByTruncatingTail:
      return textLayer()->setTruncationMode(platform::kCATruncationEnd);
    case platform::NSLineBreakMode::ByTruncatingMiddle:
      return textLayer()->setTruncationMode(platform::kCATruncationMiddle);
    default:
      return;
  }
}

void QVScrollLabel::setSpeed(unsigned speed) {
  // speed_ is the divisor of the pass duration in layout, so it must not be 0.
  speed_ = speed == 0 ? defaultSpeed : speed;
  setNeedsLayout(true);
}

platform::CGSize QVScrollLabel::sizeToFit() {
  setFrameSize(textSize);
  setNeedsLayout(true);
  return textSize;
}

void QVScrollLabel::layout() {
  NSView::layout();
  if (!stringValue()) {
    textLayer()->setFrame(platform::CGRectZero);
    // Loops over a copy, because removal changes the label's own list.
    for (const auto& area : std::vector(trackingAreas())) removeTrackingArea(area);
    return;
  }
  CGFloat width = bounds().size.width;
  CGFloat y = (bounds().size.height - textSize.height) * 0.5;
  textLayer()->setFrame(platform::CGRectMake(0, y, width, textSize.height));
  scrollOriginFrame_ = platform::CGRectMake(0, y, textSize.width, textSize.height);
  originFrame_ = textLayer()->frame();
  canScroll_ = textSize.width > width;
  // With a text 300 wide in a label 100 wide at speed 40, a pass takes (300 - 100) / 40 = 5
  // seconds. For text that fits the result is zero or negative, but canScroll_ is then false and
  // mouseEntered starts no pass.
  animationDuration_ = (textSize.width - width) / speed_;
  addMouseTrackingArea();
}

void QVScrollLabel::addMouseTrackingArea() {
  // The old areas go first, so repeated layouts leave one area that matches the current bounds.
  for (const auto& area : std::vector(trackingAreas())) removeTrackingArea(area);
  addTrackingArea(std::make_shared<platform::NSTrackingArea>(
      bounds(), platform::NSTrackingMouseEnteredAndExited | platform::NSTrackingActiveAlways,
      std::static_pointer_cast<platform::NSResponder>(shared_from_this())));
}

platform::CABasicAnimation::Ref QVScrollLabel::createAnimation(CGFloat toValue) {
  auto animation = std::make_shared<ScrollAnimation>(generation_);
  animation->toValue = toValue;
  animation->duration = animationDuration_;
  // Together with the forwards fill mode this holds the text at its end position, and it keeps the
  // pass under its key, where animationDidStop looks it up.
  animation->isRemovedOnCompletion = false;
  animation->fillMode = platform::kCAFillModeForwards;
  animation->timingFunction = platform::kCAMediaTimingFunctionLinear;
  animation->delegate = std::static_pointer_cast<QVScrollLabel>(shared_from_this());
  return animation;
}

platform::CABasicAnimation::Ref QVScrollLabel::createScrollAnimation() {
  // A label 100 wide and a text layer 300 wide give -200, which brings the text's end to the right
  // edge. The layer must already have the scroll frame; at the rest frame both widths are equal
  // and the result would be 0.
  return createAnimation(bounds().size.width - textLayer()->bounds().size.width);
}

// No start value is set, so by Core Animation's rule the pass starts from the offset at which the
// finished forward pass is held.
platform::CABasicAnimation::Ref QVScrollLabel::createReverseScrollAnimation() { return createAnimation(0); }

void QVScrollLabel::resetScrolling(CGRect frame) {
  // Comes before the removal: a stop report of the current generation would make animationDidStop
  // put back originFrame_, undoing the frame set here.
  ++generation_;
  textLayer()->setFrame(frame);
  textLayer()->removeAllAnimations();
}

void QVScrollLabel::mouseEntered(const platform::NSEvent& event) {
  NSView::mouseEntered(event);
  if (!canScroll_ || !isScrollEnable) return;
  resetScrolling(scrollOriginFrame_);
  addForwardPass();
}

void QVScrollLabel::mouseExited(const platform::NSEvent& event) {
  NSView::mouseExited(event);
  if (canScroll_ && isScrollEnable) resetScrolling(originFrame_);
}

void QVScrollLabel::mouseDown(const platform::NSEvent& event) {
  NSView::mouseDown(event);
  if (clickHandler) platform::callCopy(clickHandler, *this);
}

void QVScrollLabel::addForwardPass() { textLayer()->addAnimation(createScrollAnimation(), scrollKey); }

void QVScrollLabel::addBackwardPass() { textLayer()->addAnimation(createReverseScrollAnimation(), reverseScrollKey); }

void QVScrollLabel::after(double seconds, void (QVScrollLabel::*step)()) {
  std::weak_ptr<QVScrollLabel> weakSelf = std::static_pointer_cast<QVScrollLabel>(shared_from_this());
  // Captured now and compared when the step runs. If the step is queued under generation 5 and an
  // exit raises the counter to 6, the step is dropped, even when a new hover has begun.
  unsigned generation = generation_;
  platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(seconds), [weakSelf, generation, step] {
    auto self = weakSelf.lock();
    if (self && self->generation_ == generation) ((*self).*step)();
  });
}

void QVScrollLabel::animationDidStop(platform::CABasicAnimation& animation, bool finished) {
  auto* pass = dynamic_cast<ScrollAnimation*>(&animation);
  if (!pass || pass->generation != generation_) return;
  // A pass of the current generation was cut short by something other than resetScrolling, so the
  // text returns to rest and no further pass is queued.
  if (!finished) {
    textLayer()->setFrame(originFrame_);
    textLayer()->removeAllAnimations();
  } else if (textLayer()->animationForKey(scrollKey).get() == &animation) {
    // The finished pass stays on the layer: the text rests at its end during the pause.
    after(pause, &QVScrollLabel::addBackwardPass);
  } else if (textLayer()->animationForKey(reverseScrollKey).get() == &animation) {
    // Clears both held passes, so the text is back at offset 0 for the pause and the next forward
    // pass starts there.
    textLayer()->removeAllAnimations();
    after(pause, &QVScrollLabel::addForwardPass);
  }
}

}  // namespace QVScrollLabel
