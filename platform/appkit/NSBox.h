#pragma once
// NSBox: a view that groups others in its content view, framed by a border and a title. The
// custom type draws only what it is told: a rounded rectangle (`cornerRadius`) in `fillColor`,
// edged in `borderColor` `borderWidth` points wide. The primary type draws a plain light frame,
// the separator a one-point line. The content view fills the bounds less the border, the
// content-view margins and, when the title shows, a band for the title at the top or bottom; it is
// placed again on every frame change and when any of these change. Main thread only.

#include <memory>
#include <string>

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSFont.h"
#include "platform/appkit/NSView.h"

namespace platform {

enum class NSBoxType : long { Primary = 0, Separator = 2, Custom = 4 };
enum class NSTitlePosition : long {
  NoTitle = 0,
  AboveTop = 1,
  AtTop = 2,
  BelowTop = 3,
  AboveBottom = 4,
  AtBottom = 5,
  BelowBottom = 6,
};

class NSBox : public NSView {
 public:
  using Ref = std::shared_ptr<NSBox>;
  QV_ACTION_CLASS(NSBox, NSView)

  // A primary box titled "Title" at the top, with margins of 5 by 5 and an empty content view.
  explicit NSBox(CGRect frame = CGRectZero);

  NSBoxType boxType() const { return boxType_; }
  void setBoxType(NSBoxType type);
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  NSTitlePosition titlePosition() const { return titlePosition_; }
  void setTitlePosition(NSTitlePosition position);
  const NSFont::Ref& titleFont() const { return titleFont_; }
  void setTitleFont(NSFont::Ref font);
  // The frame of the title's band in the box's coordinates; zero when the title does not show.
  CGRect titleRect() const;

  // Drawn by the custom type only. The fill is clear and the border the label colour until set;
  // the border is 1 point wide and the corners square.
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius);
  CGFloat borderWidth() const { return borderWidth_; }
  void setBorderWidth(CGFloat width);
  const NSColor::Ref& fillColor() const { return fillColor_; }
  void setFillColor(NSColor::Ref color);
  const NSColor::Ref& borderColor() const { return borderColor_; }
  void setBorderColor(NSColor::Ref color);
  // A transparent box draws nothing of its own.
  bool isTransparent() const { return transparent_; }
  void setTransparent(bool transparent);

  // Width and height kept free around the content view, inside the border.
  CGSize contentViewMargins() const { return contentViewMargins_; }
  void setContentViewMargins(CGSize margins);
  // Replacing it removes the old one; none puts an empty view in its place.
  const NSView::Ref& contentView();
  void setContentView(NSView::Ref view);

  void setFrame(CGRect frame) override;
  void viewDidMoveToSuperview() override;
  void draw(CGRect dirtyRect) override;

 private:
  bool showsTitle() const;
  CGFloat borderInset() const;
  void tileContentView();
  void attachContentView();
  void drawCustom() const;
  void drawPrimary() const;
  void drawSeparator() const;

  NSBoxType boxType_ = NSBoxType::Primary;
  std::string title_ = "Title";
  NSTitlePosition titlePosition_ = NSTitlePosition::AtTop;
  NSFont::Ref titleFont_;
  CGFloat cornerRadius_ = 0;
  CGFloat borderWidth_ = 1;
  NSColor::Ref fillColor_;
  NSColor::Ref borderColor_;
  bool transparent_ = false;
  CGSize contentViewMargins_{5, 5};
  NSView::Ref contentView_;
};

}  // namespace platform
