#pragma once
// NSTextFieldCell: how a text field lays out and edits its text. The field keeps the text and its
// attributes; the cell keeps the line rules (wrapping, scrolling, truncation) and answers the
// geometry the field asks for. Subclasses change the drawing rectangle and where editing happens.

#include <memory>
#include <string>
#include <vector>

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

// One call of a cell that starts editing or selecting, with the frame it was handed.
struct NSCellEditingCall {
  enum class Kind { select, edit };
  Kind kind;
  CGRect frame;
  bool operator==(const NSCellEditingCall&) const = default;
};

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

  // The bounds less the text insets: 2 points left and right (borderless), 2 on every side
  // (bordered), 3 left and right and 2 above and below (bezeled).
  virtual CGRect drawingRectForBounds(CGRect bounds) const;
  // The size the field's shown text (else its placeholder, else one empty line) needs at the
  // bounds' width less the insets, plus the insets.
  virtual CGSize cellSizeForBounds(CGRect bounds) const;
  // Editing (a mouse-down) and selecting (keyboard focus) start in the frame handed on; each call
  // is kept for tests, the latest frame also on its own.
  virtual void editWithFrame(CGRect frame, NSView& view, const NSEvent* event);
  virtual void selectWithFrame(CGRect frame, NSView& view, long start, long length);
  CGRect editingFrame() const { return editingFrame_; }
  const std::vector<NSCellEditingCall>& editingCalls() const { return editingCalls_; }
  // Where in the frame the event lies: content, editable text (editable fields), or none.
  virtual NSCellHitResult hitTestForEvent(const NSEvent& event, CGRect frame, NSView& view) const;

  std::string className() const override { return "NSTextFieldCell"; }

 private:
  bool wraps_ = false;
  bool scrollable_ = false;
  bool truncatesLastVisibleLine_ = false;
  NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByClipping;
  std::weak_ptr<NSTextField> controlView_;
  CGRect editingFrame_;
  std::vector<NSCellEditingCall> editingCalls_;
};

class NSSecureTextFieldCell : public NSTextFieldCell {
 public:
  std::string className() const override { return "NSSecureTextFieldCell"; }
};

}  // namespace platform
