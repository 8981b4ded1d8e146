/*
 * Holds one shared image with the settings for showing it, and reports the image's size as the
 * view's natural size. Giving the view another image asks for a redraw but does not touch its
 * frame, so a view meant to follow its image has to be sized again. The factory takes the two
 * steps in the order they need, image first and size second.
 */
#pragma once
// NSImageView: shows an image, scaled by its rule, in its bounds.

#include <memory>

#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSControl.h"
#include "platform/appkit/NSImage.h"

namespace platform {

enum class NSImageAlignment { Center = 0, Top = 1, TopLeft = 2, TopRight = 3, Left = 4, Bottom = 5, BottomLeft = 6, BottomRight = 7, Right = 8 };

enum class NSImageFrameStyle { None = 0, Photo = 1, GrayBezel = 2, Groove = 3, Button = 4 };

class NSImageView : public NSControl {
 public:
  using Ref = std::shared_ptr<NSImageView>;
  QV_ACTION_CLASS(NSImageView, NSControl)

  explicit NSImageView(CGRect frame = CGRectZero) : NSControl(frame) {}
  static Ref imageViewWithImage(NSImage::Ref image) {
    auto view = std::make_shared<NSImageView>();
    // Must come before sizeToFit, since without an image intrinsicContentSize has no size to give.
    view->setImage(std::move(image));
    view->sizeToFit();
    return view;
  }

  const NSImage::Ref& image() const { return image_; }
  void setImage(NSImage::Ref image) {
    image_ = std::move(image);
    setNeedsDisplay(true);
  }
  NSImageScaling imageScaling() const { return imageScaling_; }
  void setImageScaling(NSImageScaling scaling) { imageScaling_ = scaling; }
  NSImageAlignment imageAlignment() const { return imageAlignment_; }
  void setImageAlignment(NSImageAlignment alignment) { imageAlignment_ = alignment; }
  const NSColor::Ref& contentTintColor() const { return contentTintColor_; }
  void setContentTintColor(NSColor::Ref color) { contentTintColor_ = std::move(color); }
  NSImageFrameStyle imageFrameStyle() const { return imageFrameStyle_; }
  void setImageFrameStyle(NSImageFrameStyle style) { imageFrameStyle_ = style; }
  // Minus one on both axes stands for no natural size; NSLayoutConstraint::resolve leaves the
  // frame alone on a negative value, while it takes 0 by 0 as a size.
  CGSize intrinsicContentSize() const override { return image_ ? image_->size() : CGSize{-1, -1}; }
  // The image by its scaling rule, centred (see Snapshot.h).
  void draw(CGRect dirtyRect) override;

 private:
  NSImage::Ref image_;
  NSImageScaling imageScaling_ = NSImageScaling::ProportionallyDown;
  NSImageAlignment imageAlignment_ = NSImageAlignment::Center;
  NSColor::Ref contentTintColor_;
  NSImageFrameStyle imageFrameStyle_ = NSImageFrameStyle::None;
};

}  // namespace platform
