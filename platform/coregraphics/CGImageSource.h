#pragma once
// Image files read and written: PNG (through cairo) and baseline TIFF (uncompressed
// RGB or RGBA, 8 bits per sample, the form NSImage's TIFFRepresentation writes).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/coregraphics/CGImage.h"

namespace platform {

class CGImageSource {
 public:
  using Ref = std::shared_ptr<const CGImageSource>;
  // None when the data is in neither format or does not decode.
  static Ref withData(const std::vector<std::uint8_t>& data);

  // "public.png" or "public.tiff".
  const std::string& type() const { return type_; }
  std::size_t count() const { return images_.size(); }
  // None past the last image.
  CGImageRef imageAtIndex(std::size_t index) const;

  CGImageSource(std::string type, std::vector<CGImageRef> images) : type_(std::move(type)), images_(std::move(images)) {}

 private:
  std::string type_;
  std::vector<CGImageRef> images_;
};

inline CGImageSource::Ref CGImageSourceCreateWithData(const std::vector<std::uint8_t>& data) {
  return CGImageSource::withData(data);
}
inline std::size_t CGImageSourceGetCount(const CGImageSource::Ref& source) { return source ? source->count() : 0; }
inline CGImageRef CGImageSourceCreateImageAtIndex(const CGImageSource::Ref& source, std::size_t index) {
  return source ? source->imageAtIndex(index) : nullptr;
}

// A baseline TIFF of one image: uncompressed, 8-bit RGBA, alpha not premultiplied
// (extra sample "unassociated alpha"), one strip.
std::vector<std::uint8_t> CGImageTIFFData(const CGImage& image);

}  // namespace platform
