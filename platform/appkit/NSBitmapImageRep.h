#pragma once
// NSBitmapImageRep: pixels of an image (8 bits per component, RGB, alpha
// premultiplied inside) with the size in points they stand for. It can be drawn
// into (NSGraphicsContext::graphicsContextWithBitmapImageRep), which is how views
// cache their display and NSImage's lockFocus draws.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/appkit/NSColor.h"
#include "platform/coregraphics/CGBitmapContext.h"
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Object.h"

namespace platform {

enum class NSBitmapImageFileType { TIFF = 0, BMP = 1, GIF = 2, JPEG = 3, PNG = 4, JPEG2000 = 5 };

class NSBitmapImageRep : public Object {
 public:
  using Ref = std::shared_ptr<NSBitmapImageRep>;

  // PNG or TIFF data; none when it decodes as neither.
  static Ref imageRepWithData(const std::vector<std::uint8_t>& data);
  // Size in points: the pixel size.
  static Ref withCGImage(const CGImageRef& image);
  // Clear pixels; none for a size below 1 or past the bitmap limits.
  static Ref withPixelsWide(int pixelsWide, int pixelsHigh);

  int pixelsWide() const;
  int pixelsHigh() const;
  CGSize size() const { return size_; }
  void setSize(CGSize size) { size_ = size; }

  // The pixels as they are now.
  CGImageRef cgImage() const;
  // The colour at column x and row y from the top, in sRGB; none outside.
  NSColor::Ref colorAtX(int x, int y) const;
  // PNG and TIFF; none for the other types.
  std::optional<std::vector<std::uint8_t>> representationUsingType(NSBitmapImageFileType type) const;
  std::vector<std::uint8_t> TIFFRepresentation() const;

  // For drawing into it: its pixels as a bitmap context (made on first use from the image).
  const std::shared_ptr<CGBitmapContext>& bitmapContext();

  std::string className() const override { return "NSBitmapImageRep"; }

  explicit NSBitmapImageRep(CGImageRef image);

 private:
  CGImageRef image_;                          // while nothing draws into the pixels
  std::shared_ptr<CGBitmapContext> bitmap_;   // once something does
  CGSize size_;
};

}  // namespace platform
