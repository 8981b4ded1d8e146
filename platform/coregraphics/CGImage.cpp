/*
 * Makes images from cairo surfaces, PNG bytes or raw pixel words, reads their pixels back, encodes
 * them as PNG and cuts out parts. The three with... makers check their input first and end in
 * withSurface, which takes the image's own reference, so a caller still destroys the one it holds.
 * The destructor drops the image's reference. Bad input gives a null image instead of an
 * exception. PNG data passes a header check, then cairo's decoder, then a conversion to ARGB32.
 */
#include "platform/coregraphics/CGImage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/foundation/Numeric.h"

namespace platform {
namespace {

// The read position in a PNG held in memory. The bytes are borrowed and must outlive the decoding;
// offset stays at or below their size, so the subtraction in readChunk cannot wrap.
struct ReadCursor {
  const std::vector<std::uint8_t>* data;
  std::size_t offset;
};

cairo_status_t readChunk(void* closure, unsigned char* destination, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  // A chunk is delivered whole or not at all: data that ends early makes cairo return a surface
  // with an error status, which withPNGData turns into null.
  if (cursor->data->size() - cursor->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(destination, cursor->data->data() + cursor->offset, length);
  cursor->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendChunk(void* closure, const unsigned char* source, unsigned int length) {
  static_cast<std::vector<std::uint8_t>*>(closure)->insert(static_cast<std::vector<std::uint8_t>*>(closure)->end(),
                                                           source, source + length);
  return CAIRO_STATUS_SUCCESS;
}

// Every image is ARGB32, whatever cairo decoded (an opaque PNG comes as RGB24).
cairo_surface_t* asARGB32(cairo_surface_t* surface) {
  // Takes over the caller's reference: the result is either the same surface or a new one with the
  // old destroyed, so the caller destroys just the result.
  if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) return surface;
  cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                          cairo_image_surface_get_height(surface));
  cairo_t* cairo = cairo_create(converted);
  cairo_set_source_surface(cairo, surface, 0, 0);
  // SOURCE copies colour and alpha as they are instead of blending them over the new surface.
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
  return converted;
}

// Alpha must not be 0, as it is the divisor. Adding half of it rounds to nearest: component 64 at
// alpha 128 gives (16320 + 64) / 128 = 128. The cap covers a component larger than its alpha.
std::uint8_t unpremultiplied(std::uint32_t component, std::uint32_t alpha) {
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (component * 255 + alpha / 2) / alpha));
}

// An image file may claim any size in its header; decoding allocates it before reading
// a pixel. Larger than this is refused (a quarter of a gigabyte of pixels).
constexpr std::uint64_t largestPixelCount = std::uint64_t{1} << 26;

// The size a PNG's header gives, read before cairo allocates for it.
bool hasAcceptableSize(const std::vector<std::uint8_t>& data) {
  // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type,
  // so the width is at 16 and the height at 20. The signature itself is left to the decoder.
  constexpr std::size_t widthOffset = 16, headerEnd = 24;
  if (data.size() < headerEnd || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return false;
  auto bigEndian = [&](std::size_t offset) {
    return std::uint64_t{data[offset]} << 24 | std::uint64_t{data[offset + 1]} << 16 |
           std::uint64_t{data[offset + 2]} << 8 | data[offset + 3];
  };
  const std::uint64_t width = bigEndian(widthOffset), height = bigEndian(widthOffset + 4);
  // Both limits are needed: two sides of 32767 would come to almost 2^30 pixels. 8192 by 8192 is
  // exactly 2^26 and passes; one more column is refused.
  return width <= 32767 && height <= 32767 && width * height <= largestPixelCount;
}

}  // namespace

CGImage::Ref CGImage::withSurface(cairo_surface_t* surface) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Finishes pending drawing, so that later direct reads of the memory see it.
  cairo_surface_flush(surface);
  return Ref(new CGImage(cairo_surface_reference(surface)));
}

CGImage::Ref CGImage::withPNGData(const std::vector<std::uint8_t>& data) {
  if (!hasAcceptableSize(data)) return nullptr;
  ReadCursor cursor{&data, 0};
  cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
  // On failure cairo returns an error surface, not null, so the status is what tells.
  if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(decoded);
    return nullptr;
  }
  cairo_surface_t* surface = asARGB32(decoded);
  Ref image = withSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

CGImage::Ref CGImage::withPremultipliedARGB(int width, int height, const std::vector<std::uint32_t>& pixels) {
  // The signs are tested first, so the casts to size_t below cannot turn a negative size into a
  // huge one.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // cairo sets the stride, so each row is copied to its own start instead of all in one block.
  for (int row = 0; row < height; ++row)
    std::memcpy(data + static_cast<std::ptrdiff_t>(row) * stride, pixels.data() + static_cast<std::size_t>(row) * width,
                static_cast<std::size_t>(width) * 4);
  // Tells cairo that the memory was written behind its back; the flush above is the other half of
  // that pair.
  cairo_surface_mark_dirty(surface);
  Ref image = withSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

CGImage::~CGImage() { cairo_surface_destroy(surface_); }

int CGImage::width() const { return cairo_image_surface_get_width(surface_); }
int CGImage::height() const { return cairo_image_surface_get_height(surface_); }
std::size_t CGImage::bytesPerRow() const { return static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)); }

// Does no range check: x and y must lie inside the image, which pixelAt and
// CGImageCreateWithImageInRect ensure before calling.
std::uint32_t CGImage::premultipliedARGBAt(int x, int y) const {
  const unsigned char* row =
      cairo_image_surface_get_data(surface_) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
  std::uint32_t word;
  std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
  return word;
}

CGPixel CGImage::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return {};
  const std::uint32_t word = premultipliedARGBAt(x, y);
  const std::uint32_t alpha = word >> 24;
  // A fully transparent pixel has no colour to recover, and dividing by its alpha would fail.
  if (alpha == 0) return {};
  return {unpremultiplied((word >> 16) & 0xFF, alpha), unpremultiplied((word >> 8) & 0xFF, alpha),
          unpremultiplied(word & 0xFF, alpha), static_cast<std::uint8_t>(alpha)};
}

std::vector<std::uint8_t> CGImage::pngData() const {
  std::vector<std::uint8_t> data;
  cairo_surface_write_to_png_stream(surface_, appendChunk, &data);
  return data;
}

bool CGImage::writePNG(const std::string& hostPath) const {
  const auto data = pngData();
  std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Flushing before the answer brings out errors that buffering would hide; a file that did not
  // open has already failed the stream.
  return !data.empty() && static_cast<bool>(file.flush());
}

CGImageRef CGImageCreateWithImageInRect(const CGImageRef& image, const CGRect& rect) {
  if (!image) return nullptr;
  // Rounds outward first, then clips. In a 10 by 10 image, x 2.5, y 3, width 4, height 20 becomes
  // columns 2 to 6 and rows 3 to 9.
  const CGRect pixels = CGRectIntersection(CGRectIntegral(rect), CGRectMake(0, 0, image->width(), image->height()));
  if (CGRectIsEmpty(pixels)) return nullptr;
  // A NaN anywhere in the rectangle survives the intersection and names no pixels.
  const auto left = checkedCast<int>(pixels.origin.x), bottom = checkedCast<int>(pixels.origin.y);
  const auto wide = checkedCast<int>(pixels.size.width), high = checkedCast<int>(pixels.size.height);
  if (!left || !bottom || !wide || !high) return nullptr;
  // Here y is the first row counted from the top, although it comes from bottom. After the
  // clipping, every column and row in the loops is inside the image.
  const int x = *left, y = *bottom, width = *wide, height = *high;
  std::vector<std::uint32_t> words;
  words.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int row = y; row < y + height; ++row)
    for (int column = x; column < x + width; ++column) words.push_back(image->premultipliedARGBAt(column, row));
  return CGImage::withPremultipliedARGB(width, height, words);
}

}  // namespace platform
