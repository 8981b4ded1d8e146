#pragma once
// Baseline TIFF, the subset the platform reads and writes: uncompressed, 8 bits per
// sample, RGB or RGB with one alpha sample (associated or not), chunky samples in
// any number of strips, either byte order; each image file directory is one image.

#include <cstdint>
#include <vector>

#include "platform/coregraphics/CGImage.h"

namespace platform::TIFF {

bool hasSignature(const std::vector<std::uint8_t>& data);
// The images of the file; empty when the data is no such TIFF or an image is damaged.
std::vector<CGImageRef> read(const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> write(const CGImage& image);

}  // namespace platform::TIFF
