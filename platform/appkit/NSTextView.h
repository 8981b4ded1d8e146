#pragma once
// NSTextView, headless and read-mostly: a text in one font, wrapped at the view's width from its
// top (the view is flipped), over an optional background. Editing is a flag only: the model has
// no text input here. Main thread only.

#include <memory>
#include <string>

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSFont.h"
#include "platform/appkit/NSView.h"

namespace platform {

class NSTextView : public NSView {
 public:
  using Ref = std::shared_ptr<NSTextView>;
  QV_ACTION_CLASS(NSTextView, NSView)

  explicit NSTextView(CGRect frame = CGRectZero) : NSView(frame) {}

  const std::string& string() const { return string_; }
  void setString(std::string text);
  // The system font of the standard size unless set.
  NSFont::Ref font() const;
  void setFont(NSFont::Ref font);
  // The label colour of the appearance unless set.
  const NSColor::Ref& textColor() const { return textColor_; }
  void setTextColor(NSColor::Ref color);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  bool drawsBackground() const { return drawsBackground_; }
  void setDrawsBackground(bool draws);
  // The text background colour (white in light, dark grey in dark) unless set.
  const NSColor::Ref& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(NSColor::Ref color);

  bool isFlipped() const override { return true; }
  void draw(CGRect dirtyRect) override;

 private:
  std::string string_;
  NSFont::Ref font_;
  NSColor::Ref textColor_;
  bool editable_ = true;
  bool selectable_ = true;
  bool drawsBackground_ = true;
  NSColor::Ref backgroundColor_;
};

}  // namespace platform
