#pragma once
// Bitmap contexts: a CGContext that renders every operation at once, through cairo,
// into pixels of its own (8 bits per component, device RGB, alpha premultiplied and
// first: cairo's ARGB32). They start clear.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/coregraphics/CGContext.h"

typedef struct _cairo cairo_t;

namespace platform {

// Bitmap info: an alpha layout ORed with a byte order.
inline constexpr unsigned kCGImageAlphaNone = 0;
inline constexpr unsigned kCGImageAlphaPremultipliedLast = 1;
inline constexpr unsigned kCGImageAlphaPremultipliedFirst = 2;
inline constexpr unsigned kCGImageAlphaLast = 3;
inline constexpr unsigned kCGImageAlphaFirst = 4;
inline constexpr unsigned kCGImageAlphaNoneSkipLast = 5;
inline constexpr unsigned kCGImageAlphaNoneSkipFirst = 6;
inline constexpr unsigned kCGBitmapAlphaInfoMask = 0x1F;
inline constexpr unsigned kCGBitmapByteOrderDefault = 0;
inline constexpr unsigned kCGBitmapByteOrder32Little = 2 << 12;
inline constexpr unsigned kCGBitmapByteOrder32Big = 4 << 12;
inline constexpr unsigned kCGBitmapByteOrder32Host = kCGBitmapByteOrder32Little;

struct CGColorSpace {
  enum class Model { rgb, gray };
  Model model = Model::rgb;
};
inline CGColorSpace CGColorSpaceCreateDeviceRGB() { return {CGColorSpace::Model::rgb}; }

class CGBitmapContext : public CGContext {
 public:
  // `width` and `height` in pixels, at least 1 each and at most 32767.
  static std::shared_ptr<CGBitmapContext> create(int width, int height);
  // Of the whole pixels that cover a size in pixels with fractions; null when a side is not
  // finite, or rounds up to less than 1 or more than 32767.
  static std::shared_ptr<CGBitmapContext> covering(CGFloat width, CGFloat height);
  ~CGBitmapContext() override;

  int width() const { return width_; }
  int height() const { return height_; }
  // A copy of the pixels as they are now.
  CGImageRef makeImage() const;
  // The pixels as an image without copying them, for a context that draws no more: the
  // caller gives its context up here (one still held elsewhere is copied instead).
  static CGImageRef imageByConsuming(std::shared_ptr<CGBitmapContext> context);
  // The pixel at column x, row y from the top, as it is now.
  CGPixel pixelAt(int x, int y) const;

 protected:
  void render(const CGContextOperation& operation) override;

 private:
  CGBitmapContext(int width, int height, cairo_surface_t* surface);
  // A cairo context in an error state draws nothing ever again: start a new one with the
  // same nesting of saves and groups (their clips and contents are lost).
  void recoverFromCairoError();

  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cairo_;
  std::vector<bool> cairoLevels_;  // open saves (false) and groups (true), innermost last
};

// Core Graphics' constructor, for the one layout this platform draws: no caller data
// (`data` must be null: the context keeps its own), 8 bits per component, device RGB,
// premultiplied alpha first. Any other layout, a size out of range or caller data
// gives none.
std::shared_ptr<CGBitmapContext> CGBitmapContextCreate(void* data, std::size_t width, std::size_t height,
                                                       std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                                       const CGColorSpace& space, unsigned bitmapInfo);
CGImageRef CGBitmapContextCreateImage(const std::shared_ptr<CGBitmapContext>& context);

}  // namespace platform
