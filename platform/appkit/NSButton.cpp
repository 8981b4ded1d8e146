/*
 * Keeps a button's content and turns mouse events into clicks. A press or a drag only updates the
 * highlight; a release inside hands over to performClick, which changes the state before it sends
 * the action, so the receiver reads the new state. The setters here ask for a redraw and leave the
 * frame alone; takeForm alone calls sizeToFit.
 */
#include "platform/appkit/NSButton.h"

#include <algorithm>

#include "platform/appkit/TextMeasurer.h"

namespace platform {

namespace {

constexpr CGFloat borderedHeight = 21;
constexpr CGFloat borderedPadding = 28;
constexpr CGFloat borderedMinimumWidth = 32;
constexpr CGFloat checkboxMark = 18;
constexpr CGFloat imageTitleGap = 4;

}  // namespace

void NSButton::takeForm(Form form, const ObjectRef& target, SEL action) {
  title_ = std::move(form.title);
  image_ = std::move(form.image);
  imagePosition_ = form.imagePosition;
  buttonType_ = form.type;
  bordered_ = form.bordered;
  setTarget(target);
  setAction(action);
  // Must come after the assignments above, since intrinsicContentSize reads the title, image,
  // position, type and border.
  sizeToFit();
}

void NSButton::setTitle(std::string title) {
  title_ = std::move(title);
  // Otherwise the old attributed title's font and colour would go on applying to the new text.
  attributedTitle_.reset();
  setNeedsDisplay(true);
}

void NSButton::setAttributedTitle(NSAttributedString title) {
  // Copied before `title` is moved from below. Measuring and drawing use this plain text; the
  // attributed title adds only its font and colour.
  title_ = title.string;
  attributedTitle_ = std::move(title);
  setNeedsDisplay(true);
}

NSFont::Ref NSButton::titleFont() const {
  return attributedTitle_ && attributedTitle_->font ? attributedTitle_->font : font();
}

void NSButton::setImage(NSImage::Ref image) {
  image_ = std::move(image);
  setNeedsDisplay(true);
}

void NSButton::setImagePosition(NSCellImagePosition position) {
  imagePosition_ = position;
  setNeedsDisplay(true);
}

void NSButton::setImageScaling(NSImageScaling scaling) {
  imageScaling_ = scaling;
  setNeedsDisplay(true);
}

void NSButton::setBordered(bool bordered) {
  bordered_ = bordered;
  setNeedsDisplay(true);
}

void NSButton::setState(NSControlStateValue state) {
  state_ = state;
  setNeedsDisplay(true);
}

std::optional<std::string> NSButton::accessibilityLabel() const {
  if (title_.empty()) return std::nullopt;
  return title_;
}

void NSButton::setContentTintColor(NSColor::Ref color) {
  contentTintColor_ = std::move(color);
  setNeedsDisplay(true);
}

CGSize NSButton::intrinsicContentSize() const {
  CGSize text = title_.empty() || imagePosition_ == NSCellImagePosition::ImageOnly
                    ? CGSizeZero
                    : boundingRect(title_, {1e6, 1e6}, 0, *titleFont()).size;
  CGSize picture = image_ && imagePosition_ != NSCellImagePosition::NoImage ? image_->size() : CGSizeZero;
  CGSize content;
  switch (imagePosition_) {
    case NSCellImagePosition::ImageAbove:
    case NSCellImagePosition::ImageBelow:
      content = {std::max(text.width, picture.width),
                 text.height + picture.height + (text.height > 0 && picture.height > 0 ? imageTitleGap : 0)};
      break;
    case NSCellImagePosition::ImageOverlaps:
      content = {std::max(text.width, picture.width), std::max(text.height, picture.height)};
      break;
    // NoImage and ImageOnly land here too: one of the two sizes is then zero, so the gap drops out
    // and the other size remains.
    default:
      content = {text.width + picture.width + (text.width > 0 && picture.width > 0 ? imageTitleGap : 0),
                 std::max(text.height, picture.height)};
  }
  // A checkbox with a 40 by 16 title and no image comes to 40 + 18 + 4 = 62 wide and 18 high.
  if (buttonType_ == NSButtonType::Switch || buttonType_ == NSButtonType::Radio)
    return {content.width + checkboxMark + imageTitleGap, std::max(content.height, checkboxMark)};
  if (!bordered_) return content;
  // A title 40 wide gives 68; one 3 wide gives 31, raised to 32. The height ignores the content,
  // even a tall image.
  return {std::max(borderedMinimumWidth, content.width + borderedPadding), borderedHeight};
}

bool NSButton::locationIsInside(const NSEvent& event) const {
  return NSMouseInRect(convertPointFromView(event.locationInWindow, nullptr), bounds(), isFlipped());
}

bool NSButton::togglesState() const {
  switch (buttonType_) {
    case NSButtonType::PushOnPushOff:
    case NSButtonType::Toggle:
    case NSButtonType::Switch:
    case NSButtonType::Radio:
    case NSButtonType::OnOff:
      return true;
    default:
      return false;
  }
}

void NSButton::mouseDown(const NSEvent& event) {
  if (isEnabled()) highlighted_ = locationIsInside(event);
}

void NSButton::mouseDragged(const NSEvent& event) {
  if (isEnabled()) highlighted_ = locationIsInside(event);
}

void NSButton::mouseUp(const NSEvent& event) {
  // Cleared before the enabled check, so a button disabled during a press does not stay
  // highlighted.
  highlighted_ = false;
  if (isEnabled() && locationIsInside(event)) performClick(shared_from_this());
}

void NSButton::performClick(const ObjectRef& /*sender*/) {
  if (!isEnabled()) return;
  // A mixed state counts as not on, so the first click turns it on and the next one off.
  if (togglesState()) setState(state_ == NSControlStateValueOn ? NSControlStateValueOff : NSControlStateValueOn);
  sendAction(action(), target());
}

}  // namespace platform
