#pragma once
// NSButton: a control that sends its action when a click ends inside it (enabled). Toggle types
// switch the state on each click before the action; momentary ones keep it. Made by the factories
// (push buttons and image buttons as AppKit makes them) or plainly (a bordered momentary push-in
// button without title). Sizes: a bordered button is 21 points high and its title's width plus 28
// wide (at least 32); a borderless one fits its title and image exactly.

#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/NSAttributedString.h"
#include "platform/appkit/NSControl.h"
#include "platform/appkit/NSImage.h"

namespace platform {

enum class NSButtonType {
  MomentaryLight = 0,
  PushOnPushOff = 1,
  Toggle = 2,
  Switch = 3,
  Radio = 4,
  MomentaryChange = 5,
  OnOff = 6,
  MomentaryPushIn = 7,
  Accelerator = 8,
  MultiLevelAccelerator = 9,
};

enum class NSBezelStyle { Rounded = 1, RegularSquare = 2, ShadowlessSquare = 6, SmallSquare = 10, Inline = 15 };

enum class NSCellImagePosition {
  NoImage = 0,
  ImageOnly = 1,
  ImageLeft = 2,
  ImageRight = 3,
  ImageBelow = 4,
  ImageAbove = 5,
  ImageOverlaps = 6,
  ImageLeading = 7,
  ImageTrailing = 8,
};

enum class NSImageScaling { ProportionallyDown = 0, AxesIndependently = 1, None = 2, ProportionallyUpOrDown = 3 };

using NSControlStateValue = long;
inline constexpr NSControlStateValue NSControlStateValueMixed = -1;
inline constexpr NSControlStateValue NSControlStateValueOff = 0;
inline constexpr NSControlStateValue NSControlStateValueOn = 1;

class NSButton : public NSControl {
 public:
  using Ref = std::shared_ptr<NSButton>;
  QV_ACTION_CLASS(NSButton, NSControl)

  explicit NSButton(CGRect frame = CGRectZero) : NSControl(frame) {}

  // Push buttons (bordered, rounded) and a borderless image button, each sized to fit, of the
  // class given (NSButton unless another).
  template <class Button = NSButton>
  static std::shared_ptr<Button> buttonWithTitle(const std::string& title, const ObjectRef& target, SEL action) {
    return made<Button>({title, nullptr, NSCellImagePosition::NoImage, NSButtonType::MomentaryPushIn, true}, target, action);
  }
  template <class Button = NSButton>
  static std::shared_ptr<Button> buttonWithImage(NSImage::Ref image, const ObjectRef& target, SEL action) {
    return made<Button>({"", std::move(image), NSCellImagePosition::ImageOnly, NSButtonType::MomentaryPushIn, true},
                        target, action);
  }
  template <class Button = NSButton>
  static std::shared_ptr<Button> buttonWithTitleImage(const std::string& title, NSImage::Ref image,
                                                      const ObjectRef& target, SEL action) {
    return made<Button>({title, std::move(image), NSCellImagePosition::ImageLeading, NSButtonType::MomentaryPushIn, true},
                        target, action);
  }
  template <class Button = NSButton>
  static std::shared_ptr<Button> checkboxWithTitle(const std::string& title, const ObjectRef& target, SEL action) {
    return made<Button>({title, nullptr, NSCellImagePosition::NoImage, NSButtonType::Switch, false}, target, action);
  }
  template <class Button = NSButton>
  static std::shared_ptr<Button> radioButtonWithTitle(const std::string& title, const ObjectRef& target, SEL action) {
    return made<Button>({title, nullptr, NSCellImagePosition::NoImage, NSButtonType::Radio, false}, target, action);
  }

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  // The title with its own colour and font. Setting it sets the title's text; setting the title
  // drops it.
  const std::optional<NSAttributedString>& attributedTitle() const { return attributedTitle_; }
  void setAttributedTitle(NSAttributedString title);
  const NSImage::Ref& image() const { return image_; }
  void setImage(NSImage::Ref image);
  const NSImage::Ref& alternateImage() const { return alternateImage_; }
  void setAlternateImage(NSImage::Ref image) { alternateImage_ = std::move(image); }
  NSCellImagePosition imagePosition() const { return imagePosition_; }
  void setImagePosition(NSCellImagePosition position);
  NSImageScaling imageScaling() const { return imageScaling_; }
  void setImageScaling(NSImageScaling scaling);
  bool isBordered() const { return bordered_; }
  void setBordered(bool bordered);
  NSBezelStyle bezelStyle() const { return bezelStyle_; }
  void setBezelStyle(NSBezelStyle style) { bezelStyle_ = style; }
  NSButtonType buttonType() const { return buttonType_; }
  void setButtonType(NSButtonType type) { buttonType_ = type; }
  NSControlStateValue state() const { return state_; }
  virtual void setState(NSControlStateValue state);
  // The tint of the title and a template image; none: the standard colours.
  const NSColor::Ref& contentTintColor() const { return contentTintColor_; }
  void setContentTintColor(NSColor::Ref color);
  const NSColor::Ref& bezelColor() const { return bezelColor_; }
  void setBezelColor(NSColor::Ref color) { bezelColor_ = std::move(color); }
  const std::string& keyEquivalent() const { return keyEquivalent_; }
  void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key); }
  // While the mouse is down inside.
  bool isHighlighted() const { return highlighted_; }
  // What assistive applications read: the title; nothing when it is empty.
  virtual std::optional<std::string> accessibilityLabel() const;

  std::string stringValue() const override { return title_; }
  void setStringValue(std::string value) override { setTitle(std::move(value)); }
  CGSize intrinsicContentSize() const override;
  // The plain look (see Snapshot.h).
  void draw(CGRect dirtyRect) override;

  // A click: pressed inside, released inside.
  void mouseDown(const NSEvent& event) override;
  void mouseDragged(const NSEvent& event) override;
  void mouseUp(const NSEvent& event) override;
  // The click's effect without the mouse: the state for toggle types, then the action.
  void performClick(const ObjectRef& sender);

 private:
  struct Form {
    std::string title;
    NSImage::Ref image;
    NSCellImagePosition imagePosition;
    NSButtonType type;
    bool bordered;
  };
  template <class Button>
  static std::shared_ptr<Button> made(Form form, const ObjectRef& target, SEL action) {
    auto button = std::make_shared<Button>();
    button->takeForm(std::move(form), target, action);
    return button;
  }
  void takeForm(Form form, const ObjectRef& target, SEL action);
  bool locationIsInside(const NSEvent& event) const;
  bool togglesState() const;
  // The attributed title's font, else the control's.
  NSFont::Ref titleFont() const;

  std::string title_;
  std::optional<NSAttributedString> attributedTitle_;
  NSImage::Ref image_;
  NSImage::Ref alternateImage_;
  NSCellImagePosition imagePosition_ = NSCellImagePosition::NoImage;
  NSImageScaling imageScaling_ = NSImageScaling::ProportionallyDown;
  bool bordered_ = true;
  NSBezelStyle bezelStyle_ = NSBezelStyle::Rounded;
  NSButtonType buttonType_ = NSButtonType::MomentaryPushIn;
  NSControlStateValue state_ = NSControlStateValueOff;
  NSColor::Ref contentTintColor_;
  NSColor::Ref bezelColor_;
  std::string keyEquivalent_;
  bool highlighted_ = false;
};

}  // namespace platform
