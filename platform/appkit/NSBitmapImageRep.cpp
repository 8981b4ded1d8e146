/*
 * Keeps pixels in one of two forms: an image while nothing draws into them, then a bitmap context.
 * bitmapContext() makes that switch, one way, and the readers look at bitmap_ first. size_ starts
 * as the pixel size and can then be set apart from it.
 */
#include "platform/appkit/NSBitmapImageRep.h"

#include "platform/coregraphics/CGImageSource.h"

namespace platform {

// size_ reads the member image_, since the parameter has been moved from by then; this relies on
// image_ being declared before size_.
NSBitmapImageRep::NSBitmapImageRep(CGImageRef image)
    : image_(std::move(image)), size_(image_ ? CGSizeMake(image_->width(), image_->height()) : CGSizeZero) {}

// Takes the first image of the data; a null one becomes a null rep in withCGImage().
NSBitmapImageRep::Ref NSBitmapImageRep::imageRepWithData(const std::vector<std::uint8_t>& data) {
  auto source = CGImageSource::withData(data);
  return source ? withCGImage(source->imageAtIndex(0)) : nullptr;
}

NSBitmapImageRep::Ref NSBitmapImageRep::withCGImage(const CGImageRef& image) {
  return image ? std::make_shared<NSBitmapImageRep>(image) : nullptr;
}

NSBitmapImageRep::Ref NSBitmapImageRep::withPixelsWide(int pixelsWide, int pixelsHigh) {
  auto bitmap = CGBitmapContext::create(pixelsWide, pixelsHigh);
  if (!bitmap) return nullptr;
  // Built without an image, the rep starts with a zero size, so the size is set by hand below.
  auto rep = std::make_shared<NSBitmapImageRep>(nullptr);
  rep->bitmap_ = std::move(bitmap);
  rep->size_ = CGSizeMake(pixelsWide, pixelsHigh);
  return rep;
}

int NSBitmapImageRep::pixelsWide() const { return bitmap_ ? bitmap_->width() : image_ ? image_->width() : 0; }
int NSBitmapImageRep::pixelsHigh() const { return bitmap_ ? bitmap_->height() : image_ ? image_->height() : 0; }

CGImageRef NSBitmapImageRep::cgImage() const { return bitmap_ ? bitmap_->makeImage() : image_; }

NSColor::Ref NSBitmapImageRep::colorAtX(int x, int y) const {
  // This also covers a rep with no pixels at all: its width is 0, so x = 0 already returns and
  // image_ is not dereferenced while null.
  if (x < 0 || y < 0 || x >= pixelsWide() || y >= pixelsHigh()) return nullptr;
  const CGPixel pixel = bitmap_ ? bitmap_->pixelAt(x, y) : image_->pixelAt(x, y);
  return NSColor::colorWithRed(pixel.red / 255.0, pixel.green / 255.0, pixel.blue / 255.0, pixel.alpha / 255.0);
}

std::optional<std::vector<std::uint8_t>> NSBitmapImageRep::representationUsingType(NSBitmapImageFileType type) const {
  auto image = cgImage();
  if (!image) return std::nullopt;
  if (type == NSBitmapImageFileType::PNG) return image->pngData();
  if (type == NSBitmapImageFileType::TIFF) return CGImageTIFFData(*image);
  return std::nullopt;
}

std::vector<std::uint8_t> NSBitmapImageRep::TIFFRepresentation() const {
  auto image = cgImage();
  return image ? CGImageTIFFData(*image) : std::vector<std::uint8_t>{};
}

// Null when the rep has no pixels or the context cannot be made; in the latter case image_ is kept
// and the rep stays readable.
const std::shared_ptr<CGBitmapContext>& NSBitmapImageRep::bitmapContext() {
  if (!bitmap_ && image_) {
    bitmap_ = CGBitmapContext::create(image_->width(), image_->height());
    if (bitmap_) {
      // Copy mode transfers the pixels with their alpha instead of blending them; normal mode is
      // put back for later drawing.
      bitmap_->setBlendMode(CGBlendMode::copy);
      bitmap_->drawImage(CGRectMake(0, 0, image_->width(), image_->height()), image_);
      bitmap_->setBlendMode(CGBlendMode::normal);
      bitmap_->clearOperations();
      image_ = nullptr;
    }
  }
  return bitmap_;
}

}  // namespace platform
