/*
 * Decodes data with a TIFF signature as TIFF and anything else as PNG, then serves the images by
 * index.
 */
#include "platform/coregraphics/CGImageSource.h"

#include "platform/coregraphics/TIFF.h"

namespace platform {

CGImageSource::Ref CGImageSource::withData(const std::vector<std::uint8_t>& data) {
  if (TIFF::hasSignature(data)) {
    auto images = TIFF::read(data);
    // Data with a TIFF signature that yields no image is refused here and not tried as PNG.
    if (images.empty()) return nullptr;
    return std::make_shared<CGImageSource>("public.tiff", std::move(images));
  }
  auto png = CGImage::withPNGData(data);
  if (!png) return nullptr;
  return std::make_shared<CGImageSource>("public.png", std::vector<CGImageRef>{png});
}

CGImageRef CGImageSource::imageAtIndex(std::size_t index) const {
  return index < images_.size() ? images_[index] : nullptr;
}

std::vector<std::uint8_t> CGImageTIFFData(const CGImage& image) { return TIFF::write(image); }

}  // namespace platform
