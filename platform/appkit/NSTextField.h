#pragma once
// NSTextField: a label or an editable line of text. Editing begins when the field becomes first
// responder; the field editor then takes typed and pasted text and posts, with the field as the
// object, NSControlTextDidBeginEditingNotification at the first change,
// NSControlTextDidChangeNotification at every change and NSControlTextDidEndEditingNotification
// when editing ends (Return, resigning first responder); the delegate (held weakly) hears each
// first. Return also sends the action.

#include <memory>
#include <string>

#include "platform/appkit/NSControl.h"
#include "platform/appkit/NSTextFieldCell.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform {

inline constexpr const char* NSControlTextDidBeginEditingNotification = "NSControlTextDidBeginEditingNotification";
inline constexpr const char* NSControlTextDidChangeNotification = "NSControlTextDidChangeNotification";
inline constexpr const char* NSControlTextDidEndEditingNotification = "NSControlTextDidEndEditingNotification";

class NSTextFieldDelegate {
 public:
  virtual ~NSTextFieldDelegate() = default;
  virtual void controlTextDidBeginEditing(const Notification& /*notification*/) {}
  virtual void controlTextDidChange(const Notification& /*notification*/) {}
  virtual void controlTextDidEndEditing(const Notification& /*notification*/) {}
};

class NSTextField : public NSControl {
 public:
  using Ref = std::shared_ptr<NSTextField>;
  QV_ACTION_CLASS(NSTextField, NSControl)

  // An editable, bordered and bezeled field drawing its background, with a scrolling line.
  explicit NSTextField(CGRect frame = CGRectZero);

  // One line, not editable or selectable, no border or background; sized to fit.
  static Ref labelWithString(const std::string& text);
  // The same, wrapping, selectable, any number of lines.
  static Ref wrappingLabelWithString(const std::string& text);
  // An editable field with the text, sized to fit.
  static Ref textFieldWithString(const std::string& text);

  void setStringValue(std::string value) override;
  const std::string& placeholderString() const { return placeholderString_; }
  void setPlaceholderString(std::string text) { placeholderString_ = std::move(text); }
  // None: the label colour of the drawing appearance.
  const NSColor::Ref& textColor() const { return textColor_; }
  void setTextColor(NSColor::Ref color) { textColor_ = std::move(color); }
  NSColor::Ref backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(NSColor::Ref color) { backgroundColor_ = std::move(color); }
  bool drawsBackground() const { return drawsBackground_; }
  void setDrawsBackground(bool draws) { drawsBackground_ = draws; }
  bool isBordered() const { return bordered_; }
  void setBordered(bool bordered) { bordered_ = bordered; }
  bool isBezeled() const { return bezeled_; }
  void setBezeled(bool bezeled) { bezeled_ = bezeled; }
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  // 0: any number.
  long maximumNumberOfLines() const { return maximumNumberOfLines_; }
  void setMaximumNumberOfLines(long lines) { maximumNumberOfLines_ = lines; }
  // One line whatever the cell's wrapping says.
  bool usesSingleLineMode() const { return usesSingleLineMode_; }
  void setUsesSingleLineMode(bool singleLine) { usesSingleLineMode_ = singleLine; }
  CGFloat preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(CGFloat width) { preferredMaxLayoutWidth_ = width; }
  NSLineBreakMode lineBreakMode() const { return cell_->lineBreakMode(); }
  void setLineBreakMode(NSLineBreakMode mode) { cell_->setLineBreakMode(mode); }

  const NSTextFieldCell::Ref& cell() const;
  // A null cell is ignored.
  void setCell(NSTextFieldCell::Ref cell);
  std::shared_ptr<NSTextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<NSTextFieldDelegate>& delegate) { delegate_ = delegate; }

  // The text laid out at the width less 4 points (wrapping when the cell wraps), within the
  // maximum number of lines, plus 4 points of width; not rounded.
  virtual CGSize sizeThatFits(CGSize size) const;
  CGSize intrinsicContentSize() const override;
  // The plain look (see Snapshot.h).
  void draw(CGRect dirtyRect) override;
  // The text as drawn: the string value (a secure field shows a bullet per character instead).
  virtual std::string displayedString() const;

  // Editing.
  bool isEditing() const { return editing_; }
  bool acceptsFirstResponder() const override { return editable_ || selectable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  // The field editor's input: text typed or pasted at the end of the field's text.
  void insertText(const std::string& text);
  void deleteBackward();
  void keyDown(const NSEvent& event) override;
  void mouseDown(const NSEvent& event) override;
  // Ends editing (posting the end) without giving up first responder status.
  void endEditing();

 private:
  std::shared_ptr<NSTextField> self() const;
  void postEditing(const char* name);
  CGFloat lineHeight() const;

  std::string placeholderString_;
  NSColor::Ref textColor_;
  NSColor::Ref backgroundColor_;
  bool drawsBackground_ = true;
  bool bordered_ = true;
  bool bezeled_ = true;
  bool editable_ = true;
  bool selectable_ = true;
  long maximumNumberOfLines_ = 0;
  CGFloat preferredMaxLayoutWidth_ = 0;
  bool usesSingleLineMode_ = false;
  NSTextFieldCell::Ref cell_;
  std::weak_ptr<NSTextFieldDelegate> delegate_;
  bool editing_ = false;
  bool editingBegan_ = false;
  bool focusedByMouse_ = false;
};

class NSSecureTextField : public NSTextField {
 public:
  QV_ACTION_CLASS(NSSecureTextField, NSTextField)
  explicit NSSecureTextField(CGRect frame = CGRectZero);
  std::string displayedString() const override;
};

}  // namespace platform
