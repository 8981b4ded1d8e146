#pragma once
// NSImage: a size in points, bitmap representations drawn to fit it, and flags (a
// template image is drawn by AppKit in the tint of its control). An icon the
// workspace made also keeps the uniform type it shows; it has no pixels.
//
// Images are drawn into the current NSGraphicsContext; coordinates of an image are
// AppKit's, y from the bottom.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/NSBitmapImageRep.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"

namespace platform {

class NSImage : public Object {
 public:
  using Ref = std::shared_ptr<NSImage>;

  // An empty image of the size (no representations).
  explicit NSImage(CGSize size = CGSizeZero, std::optional<std::string> iconType = std::nullopt)
      : size_(size), iconType_(std::move(iconType)) {}

  // PNG or TIFF data, sized by its pixels; none when undecodable.
  static Ref imageWithData(const std::vector<std::uint8_t>& data);
  // A file at a macOS path; none when missing or undecodable.
  static Ref imageWithContentsOfFile(const std::string& macPath);
  // A zero size takes the image's pixel size; no image gives an empty image.
  static Ref imageWithCGImage(const CGImageRef& image, CGSize size);
  // An image registered under the name (setName), else the main bundle's resource of
  // that name (as given, then with ".png"), loaded once and registered; none otherwise.
  static Ref imageNamed(const std::string& name);

  // Registers the image under the name for imageNamed (an empty name unregisters it);
  // false when another image holds the name.
  bool setName(const std::string& name);
  const std::optional<std::string>& name() const { return name_; }

  CGSize size() const { return size_; }
  void setSize(CGSize size) { size_ = size; }
  // The type identifier of the file type an icon stands for ("public.folder").
  const std::optional<std::string>& iconType() const { return iconType_; }
  bool isTemplate() const { return template_; }
  void setTemplate(bool isTemplate) { template_ = isTemplate; }

  const std::vector<NSBitmapImageRep::Ref>& representations() const { return representations_; }
  void addRepresentation(const NSBitmapImageRep::Ref& rep);
  void removeRepresentation(const NSBitmapImageRep::Ref& rep);
  // Whether there is anything to draw.
  bool isValid() const { return !representations_.empty(); }

  // A new image of the same size, flags and pixels (the pixels copied, so that drawing
  // into one leaves the other alone); not registered under a name.
  Ref copy() const;

  // Makes a bitmap of the image's size (one pixel per point) holding its current
  // pixels the current context until unlockFocus, which makes that bitmap the image's
  // only representation. An empty size draws nothing. Calls do not nest.
  void lockFocus();
  void lockFocusFlipped(bool flipped);
  void unlockFocus();
  // Whether drawing goes to this image now: not for an image whose size has no pixels.
  bool hasFocus() const { return focusRep_ != nullptr; }

  // `fromRect` in the image's points (zero: the whole image); `fraction` the opacity.
  // With `respectFlipped` the image is upright in a flipped context; otherwise it is
  // drawn as AppKit's older calls draw it, upside down there.
  void drawInRect(const CGRect& rect) const;
  void drawInRect(const CGRect& rect, const CGRect& fromRect, NSCompositingOperation operation, CGFloat fraction,
                  bool respectFlipped = false) const;
  void drawAtPoint(const CGPoint& point, const CGRect& fromRect, NSCompositingOperation operation,
                   CGFloat fraction) const;

  // An uncompressed TIFF of the best representation; none without one.
  std::optional<std::vector<std::uint8_t>> TIFFRepresentation() const;
  // The best representation's pixels; none without one.
  CGImageRef cgImage() const;

  std::string className() const override { return "NSImage"; }

 private:
  NSBitmapImageRep::Ref bestRepresentation() const;

  CGSize size_;
  std::optional<std::string> iconType_;
  std::optional<std::string> name_;
  bool template_ = false;
  std::vector<NSBitmapImageRep::Ref> representations_;
  NSBitmapImageRep::Ref focusRep_;
  NSGraphicsContext::Ref previousContext_;
};

// What a module with resources shows for an image file of its bundle: the image, or a
// new empty one when the bundle has no such file or it does not decode.
class Bundle;
NSImage::Ref moduleImage(const Bundle& bundle, const std::string& fileName);

}  // namespace platform
