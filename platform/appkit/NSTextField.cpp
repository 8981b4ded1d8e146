/*
 * Runs a text field from construction and measuring to keyboard editing. Gaining focus sets
 * editing_, and the text then changes through insertText and deleteBackward, which keyDown calls.
 * The first change after focus posts the begin notification, tracked by editingBegan_, and
 * endEditing closes the session. The cell holds the wrapping rules and a weak link back to the
 * field, which cell() fills in on use because a constructor has no shared pointer to its own
 * object yet.
 */
#include "platform/appkit/NSTextField.h"

#include <algorithm>

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/TextMeasurer.h"
#include "platform/foundation/UTF16Text.h"

namespace platform {

namespace {

constexpr CGFloat fittingMargin = 4;
constexpr CGFloat unlimited = 1e7;
constexpr std::uint16_t returnKey = 36;
constexpr std::uint16_t enterKey = 76;
constexpr std::uint16_t deleteKey = 51;

NSTextField::Ref label(const std::string& text, bool wraps) {
  auto field = std::make_shared<NSTextField>();
  field->setStringValue(text);
  field->setEditable(false);
  field->setSelectable(wraps);
  field->setBordered(false);
  field->setBezeled(false);
  field->setDrawsBackground(false);
  field->cell()->setWraps(wraps);
  field->cell()->setScrollable(false);
  field->setLineBreakMode(wraps ? NSLineBreakMode::ByWordWrapping : NSLineBreakMode::ByClipping);
  // Comes last so that the field is measured with its final text and wrapping.
  field->sizeToFit();
  return field;
}

}  // namespace

NSTextField::NSTextField(CGRect frame) : NSControl(frame), cell_(std::make_shared<NSTextFieldCell>()) {
  cell_->setScrollable(true);
}

NSTextField::Ref NSTextField::labelWithString(const std::string& text) { return label(text, false); }

NSTextField::Ref NSTextField::wrappingLabelWithString(const std::string& text) { return label(text, true); }

NSTextField::Ref NSTextField::textFieldWithString(const std::string& text) {
  auto field = std::make_shared<NSTextField>();
  field->setStringValue(text);
  field->sizeToFit();
  return field;
}

void NSTextField::setStringValue(std::string value) {
  NSControl::setStringValue(std::move(value));
  setNeedsDisplay(true);
}

void NSTextField::setEditable(bool editable) {
  editable_ = editable;
  // Editable text is also selectable; turning editing off leaves selectable_ as it was.
  if (editable) selectable_ = true;
}

std::shared_ptr<NSTextField> NSTextField::self() const {
  // Empty while the field is being made: the cell is linked on a later use.
  return std::const_pointer_cast<NSTextField>(std::static_pointer_cast<const NSTextField>(weak_from_this().lock()));
}

const NSTextFieldCell::Ref& NSTextField::cell() const {
  if (!cell_->controlView()) cell_->setControlView(self());
  return cell_;
}

void NSTextField::setCell(NSTextFieldCell::Ref cell) {
  if (!cell) return;
  cell_ = std::move(cell);
  cell_->setControlView(self());
}

CGFloat NSTextField::lineHeight() const { return boundingRect("X", {unlimited, unlimited}, 0, *font()).size.height; }

// The margin comes off the width before measuring and goes back on after: a width of 100 lays the
// text out at 96. With at most 2 lines of 16 points, a measured height of 48 is cut to 32. A
// maximum of 0 leaves the height alone.
CGSize NSTextField::sizeThatFits(CGSize size) const {
  unsigned options = cell_->wraps() && !usesSingleLineMode_ ? unsigned{NSStringDrawingUsesLineFragmentOrigin} : 0u;
  CGSize text = TextMeasurer::current().boundingSize(stringValue(), *font(),
                                                     {size.width - fittingMargin, unlimited}, options);
  CGFloat height = text.height;
  if (maximumNumberOfLines_ > 0) height = std::min(height, lineHeight() * static_cast<CGFloat>(maximumNumberOfLines_));
  return {text.width + fittingMargin, height};
}

CGSize NSTextField::intrinsicContentSize() const {
  return sizeThatFits({preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : unlimited, unlimited});
}

bool NSTextField::becomeFirstResponder() {
  // A field that is only selectable takes focus without starting an editing session.
  if (!editable_) return selectable_;
  editing_ = true;
  editingBegan_ = false;
  // Keyboard focus selects the text; a click edits at the pointer instead (mouseDown).
  if (!focusedByMouse_)
    cell()->selectWithFrame(bounds(), *this, 0, static_cast<long>(UTF16Text(stringValue()).length()));
  return true;
}

bool NSTextField::resignFirstResponder() {
  endEditing();
  return true;
}

void NSTextField::endEditing() {
  if (!editing_) return;
  // Cleared before posting, so a listener that calls endEditing again gets no second end
  // notification.
  editing_ = false;
  postEditing(NSControlTextDidEndEditingNotification);
}

void NSTextField::insertText(const std::string& text) {
  if (!editing_ || text.empty()) return;
  // Begin goes out before the text is replaced, so its listeners still read the old string, while
  // change listeners read the new one.
  if (!editingBegan_) {
    editingBegan_ = true;
    postEditing(NSControlTextDidBeginEditingNotification);
  }
  setStringValue(stringValue() + text);
  postEditing(NSControlTextDidChangeNotification);
}

void NSTextField::deleteBackward() {
  std::string text = stringValue();
  // Deleting from an empty field posts nothing and does not count as the first change.
  if (!editing_ || text.empty()) return;
  // One code point: drop the continuation bytes and their lead byte.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  // For "é" (bytes C3 A9) the loop above removes A9 and this removes C3; for "a" the loop does
  // nothing.
  if (!text.empty()) text.pop_back();
  if (!editingBegan_) {
    editingBegan_ = true;
    postEditing(NSControlTextDidBeginEditingNotification);
  }
  setStringValue(std::move(text));
  postEditing(NSControlTextDidChangeNotification);
}

void NSTextField::keyDown(const NSEvent& event) {
  if (!editing_) return NSControl::keyDown(event);
  if (event.keyCode == returnKey || event.keyCode == enterKey) {
    // The end notification precedes the action, so the action's target finds editing already
    // finished.
    endEditing();
    sendAction(action(), target());
    return;
  }
  if (event.keyCode == deleteKey) return deleteBackward();
  insertText(event.characters);
}

void NSTextField::mouseDown(const NSEvent& event) {
  auto owner = window();
  if (!owner || !acceptsFirstResponder() || !isEnabled()) return NSControl::mouseDown(event);
  if (owner->firstResponder().get() == this) return;
  // Tells becomeFirstResponder, which runs inside makeFirstResponder, not to select the whole
  // text; reset at once so that later keyboard focus does select it.
  focusedByMouse_ = true;
  owner->makeFirstResponder(self());
  focusedByMouse_ = false;
  if (editing_ && (cell()->hitTestForEvent(event, bounds(), *this) & NSCellHitEditableTextArea))
    cell()->editWithFrame(bounds(), *this, &event);
}

// Names are compared as pointers, so callers must pass one of the three header constants, not an
// equal string. The field must be owned by a shared pointer.
void NSTextField::postEditing(const char* name) {
  Notification notification{name, Value(shared_from_this()), std::nullopt};
  if (auto listener = delegate()) {
    if (name == NSControlTextDidBeginEditingNotification) listener->controlTextDidBeginEditing(notification);
    if (name == NSControlTextDidChangeNotification) listener->controlTextDidChange(notification);
    if (name == NSControlTextDidEndEditingNotification) listener->controlTextDidEndEditing(notification);
  }
  NotificationCenter::defaultCenter().post(notification);
}

std::string NSTextField::displayedString() const { return stringValue(); }

std::string NSSecureTextField::displayedString() const {
  UTF16Text text(stringValue());
  std::string bullets;
  for (std::size_t offset = 0; offset < text.length(); offset = text.characterEnd(offset)) bullets += "\u2022";
  return bullets;
}

NSSecureTextField::NSSecureTextField(CGRect frame) : NSTextField(frame) {
  auto cell = std::make_shared<NSSecureTextFieldCell>();
  // The replacement cell starts with scrolling off, so the base constructor's setting has to be
  // repeated.
  cell->setScrollable(true);
  setCell(std::move(cell));
}

}  // namespace platform
