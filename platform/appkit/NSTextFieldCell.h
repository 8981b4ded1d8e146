#pragma once
// NSTextFieldCell: how a text field lays out and edits its text. The field keeps the text and its
// attributes; the cell keeps the line rules (wrapping, scrolling, truncation) and answers the
// geometry the field asks for. Subclasses change the drawing rectangle and where editing happens.

#include <memory>

#include "platform/appkit/NSEvent.h"
#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"

namespace platform {

class NSTextField;
class NSView;

enum class NSLineBreakMode {
  ByWordWrapping = 0,
  ByCharWrapping = 1,
  ByClipping = 2,
  ByTruncatingHead = 3,
  ByTruncatingTail = 4,
  ByTruncatingMiddle = 5,
};

using NSCellHitResult = unsigned;
inline constexpr NSCellHitResult NSCellHitNone = 0;
inline constexpr NSCellHitResult NSCellHitContentArea = 1;
inline constexpr NSCellHitResult NSCellHitEditableTextArea = 2;
inline constexpr NSCellHitResult NSCellHitTrackableArea = 4;

class NSTextFieldCell : public Object {
 public:
  using Ref = std::shared_ptr<NSTextFieldCell>;

  NSTextFieldCell() = default;

  bool wraps() const { return wraps_; }
  void setWraps(bool wraps) { wraps_ = wraps; }
  bool isScrollable() const { return scrollable_; }
  void setScrollable(bool scrollable) { scrollable_ = scrollable; }
  bool truncatesLastVisibleLine() const { return truncatesLastVisibleLine_; }
  void setTruncatesLastVisibleLine(bool truncates) { truncatesLastVisibleLine_ = truncates; }
  NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode; }

  // The field the cell serves (set by the field's setCell).
  std::shared_ptr<NSTextField> controlView() const { return controlView_.lock(); }
  void setControlView(const std::shared_ptr<NSTextField>& field) { controlView_ = field; }

  // The bounds less 2 points on each side (and 2 above and below when bordered or bezeled).
  virtual CGRect drawingRectForBounds(CGRect bounds) const;
  // The size the field's text needs within the bounds' width.
  virtual CGSize cellSizeForBounds(CGRect bounds) const;
  // Editing and selecting start in the frame handed on; the latest one is kept for tests.
  virtual void editWithFrame(CGRect frame, NSView& view, const NSEvent* event);
  virtual void selectWithFrame(CGRect frame, NSView& view, long start, long length);
  CGRect editingFrame() const { return editingFrame_; }
  virtual NSCellHitResult hitTestForEvent(const NSEvent& event, CGRect frame, NSView& view) const;

  std::string className() const override { return "NSTextFieldCell"; }

 private:
  bool wraps_ = false;
  bool scrollable_ = false;
  bool truncatesLastVisibleLine_ = false;
  NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByClipping;
  std::weak_ptr<NSTextField> controlView_;
  CGRect editingFrame_;
};

class NSSecureTextFieldCell : public NSTextFieldCell {
 public:
  std::string className() const override { return "NSSecureTextFieldCell"; }
};

}  // namespace platform
