#pragma once
// CGImage: an immutable bitmap, 8 bits per component, alpha premultiplied and
// first (cairo's ARGB32 in native byte order, what a Core Graphics bitmap of the
// device RGB space with kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Host
// holds). The pixels live in a cairo image surface; rows run top to bottom.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/coregraphics/CGGeometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// One pixel, not premultiplied: what a colour picker would show.
struct CGPixel {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  bool operator==(const CGPixel&) const = default;
};

class CGImage {
 public:
  using Ref = std::shared_ptr<const CGImage>;

  // Takes a reference to `surface` (an ARGB32 image surface); the surface must not be drawn
  // into afterwards.
  static Ref withSurface(cairo_surface_t* surface);
  // None when the data is no PNG image.
  static Ref withPNGData(const std::vector<std::uint8_t>& data);
  // Rows top to bottom, each pixel premultiplied ARGB as one native 32-bit word. None when the
  // sizes do not fit the data.
  static Ref withPremultipliedARGB(int width, int height, const std::vector<std::uint32_t>& pixels);
  ~CGImage();
  CGImage(const CGImage&) = delete;
  CGImage& operator=(const CGImage&) = delete;

  int width() const;
  int height() const;
  std::size_t bitsPerComponent() const { return 8; }
  std::size_t bitsPerPixel() const { return 32; }
  std::size_t bytesPerRow() const;
  // The pixel at column x and row y counted from the top; clear outside the image.
  CGPixel pixelAt(int x, int y) const;
  // The premultiplied word of a pixel inside the image.
  std::uint32_t premultipliedARGBAt(int x, int y) const;

  std::vector<std::uint8_t> pngData() const;
  // Writes the image as a PNG file at a host path; false when it cannot be written.
  bool writePNG(const std::string& hostPath) const;

  // For the cairo renderer only.
  cairo_surface_t* surface() const { return surface_; }

 private:
  explicit CGImage(cairo_surface_t* surface) : surface_(surface) {}
  cairo_surface_t* surface_;
};

using CGImageRef = CGImage::Ref;

inline std::size_t CGImageGetWidth(const CGImageRef& image) { return image ? static_cast<std::size_t>(image->width()) : 0; }
inline std::size_t CGImageGetHeight(const CGImageRef& image) { return image ? static_cast<std::size_t>(image->height()) : 0; }
// The part of the image inside `rect` (in pixels, y from the top), clipped to it;
// none when nothing is left.
CGImageRef CGImageCreateWithImageInRect(const CGImageRef& image, const CGRect& rect);

}  // namespace platform
