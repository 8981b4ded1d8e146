#include "Sources/NSImage/ImageCopies.h"

#include <cmath>

#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSScreen.h"
#include "platform/coregraphics/CGBitmapContext.h"
#include "platform/coregraphics/CGImageSource.h"

namespace NSImage {
namespace {

using platform::CGFloat;

// The largest side cairo draws.
constexpr CGFloat largestPixelSide = 32767;

// Drops the sign and the fraction: -20.7 gives 20, 0.9 gives none. NaN would slip past both
// comparisons, so the finite test must stand before the cast.
std::optional<std::size_t> pixelSide(CGFloat points) {
  CGFloat side = std::trunc(std::fabs(points));
  if (!std::isfinite(side) || side < 1 || side > largestPixelSide) return std::nullopt;
  return static_cast<std::size_t>(side);
}

}  // namespace

platform::NSImage::Ref render(const platform::NSImage& image, const platform::NSColor& color) {
  auto copy = image.copy();
  if (!copy) return nullptr;
  copy->lockFocus();
  // Without focus the fill would land in whatever context is current.
  if (!copy->hasFocus()) return nullptr;
  color.setFill();
  platform::NSRectFillUsingOperation({{0, 0}, image.size()}, platform::NSCompositingOperation::SourceIn);
  copy->unlockFocus();
  return copy;
}

platform::NSImage::Ref resize(const platform::NSImage& image, platform::CGSize size) {
  auto empty = [&] { return std::make_shared<platform::NSImage>(size); };
  if (image.size().width == 0 || image.size().height == 0 || size.width == 0 || size.height == 0) return empty();
  auto main = platform::NSScreen::mainScreen();
  CGFloat scale = main ? main->backingScaleFactor() : 1.0;
  auto tiff = image.TIFFRepresentation();
  if (!tiff) return empty();
  auto source = platform::CGImageSourceCreateWithData(*tiff);
  auto picture = source ? platform::CGImageSourceCreateImageAtIndex(source, 0) : nullptr;
  if (!picture) return empty();
  // At a scale of 2, a size of 100 by 50 points becomes a target of 200 by 100 pixels.
  platform::CGRect target{{0, 0}, {size.width * scale, size.height * scale}};
  auto width = pixelSide(target.size.width);
  auto height = pixelSide(target.size.height);
  if (!width || !height) return empty();
  auto context = platform::CGBitmapContextCreate(nullptr, *width, *height, 8, 0, platform::CGColorSpaceCreateDeviceRGB(),
                                                 platform::kCGImageAlphaPremultipliedFirst);
  if (!context) return empty();
  context->drawImage(target, picture);
  auto drawn = platform::CGBitmapContextCreateImage(context);
  if (!drawn) return empty();
  return platform::NSImage::imageWithCGImage(drawn, size);
}

}  // namespace NSImage
