// Image files come from bundles and from callers: whatever the bytes, decoding gives an
// image or nothing, and a decoded image reads and writes back without fault.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/coregraphics/CGImageSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  auto source = platform::CGImageSource::withData(bytes);
  if (!source) return 0;
  for (std::size_t index = 0; index < source->count(); ++index) {
    auto image = source->imageAtIndex(index);
    image->pixelAt(image->width() - 1, image->height() - 1);
    auto again = platform::CGImageSource::withData(platform::CGImageTIFFData(*image));
    if (!again || again->count() != 1) __builtin_trap();
  }
  return 0;
}
