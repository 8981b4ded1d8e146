#include "platform/coregraphics/CGImageSource.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

CGImageRef sampleImage() {
  // Opaque red, half-transparent green, clear, opaque white.
  return CGImage::withPremultipliedARGB(2, 2, {0xFFFF0000, 0x80008000, 0x00000000, 0xFFFFFFFF});
}

// PNG's chunk checksum.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t index = 0; index < size; ++index) {
    crc ^= data[index];
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

void expectSamePixels(const CGImage& a, const CGImage& b) {
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) EXPECT_EQ(a.pixelAt(x, y), b.pixelAt(x, y)) << x << "," << y;
}

TEST(CGImageSourceTest, PNGAndTIFFDataReadBackAsTheSamePixels) {
  auto image = sampleImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelAt(1, 0), (CGPixel{0, 255, 0, 128}));
  for (const auto& data : {image->pngData(), CGImageTIFFData(*image)}) {
    auto source = CGImageSourceCreateWithData(data);
    ASSERT_TRUE(source);
    EXPECT_EQ(CGImageSourceGetCount(source), 1u);
    auto read = CGImageSourceCreateImageAtIndex(source, 0);
    ASSERT_TRUE(read);
    expectSamePixels(*image, *read);
    EXPECT_FALSE(CGImageSourceCreateImageAtIndex(source, 1));
  }
  EXPECT_EQ(CGImageSourceCreateWithData(CGImageTIFFData(*image))->type(), "public.tiff");
}

TEST(CGImageSourceTest, DataThatIsNoImageGivesNoSource) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
      {'I', 'I', 42, 0},                      // a TIFF header without a directory
      {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0},   // a directory far outside the data
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},  // a PNG signature alone
  };
  for (const auto& data : cases) EXPECT_FALSE(CGImageSourceCreateWithData(data)) << data.size();
}

TEST(CGImageSourceTest, APNGClaimingAHugeSizeIsRefusedBeforeDecoding) {
  auto png = sampleImage()->pngData();
  ASSERT_TRUE(CGImage::withPNGData(png));
  // Width and height in the header, big-endian, after the signature and the chunk's length and type:
  // 10000 × 10000 pixels, far more than the data holds.
  for (std::size_t offset : {18u, 22u}) {
    png[offset] = 10000 >> 8;
    png[offset + 1] = 10000 & 0xFF;
  }
  // A header with a right checksum, so that only the size can refuse it.
  const std::uint32_t crc = crc32(png.data() + 12, 17);
  for (int byte = 0; byte < 4; ++byte) png[29 + byte] = static_cast<std::uint8_t>(crc >> (24 - 8 * byte));
  EXPECT_FALSE(CGImage::withPNGData(png));
}

TEST(CGImageSourceTest, ATruncatedOrLoopingTIFFIsRefused) {
  auto tiff = CGImageTIFFData(*sampleImage());
  auto truncated = tiff;
  truncated.resize(20);  // the pixels cut short of the directory
  EXPECT_FALSE(CGImageSourceCreateWithData(truncated));
  // The directory's next-directory pointer aimed back at itself reads one image, not forever.
  auto looping = tiff;
  const std::uint32_t directory = looping[4] | looping[5] << 8 | looping[6] << 16 | looping[7] << 24;
  const std::size_t nextPointer = looping.size() - 4;
  for (int byte = 0; byte < 4; ++byte) looping[nextPointer + byte] = static_cast<std::uint8_t>(directory >> (8 * byte));
  auto source = CGImageSourceCreateWithData(looping);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->count(), 1u);
}

TEST(CGImageSourceTest, PartOfAnImageIsCutAtItsEdges) {
  auto part = CGImageCreateWithImageInRect(sampleImage(), CGRectMake(1, 1, 5, 5));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->width(), 1);
  EXPECT_EQ(part->pixelAt(0, 0), (CGPixel{255, 255, 255, 255}));
  EXPECT_FALSE(CGImageCreateWithImageInRect(sampleImage(), CGRectMake(5, 5, 1, 1)));
}

TEST(CGImageSourceTest, PartOfAnImageAtAnUndefinedPlaceIsNone) {
  const CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
  const CGRect rects[] = {CGRectMake(nan, 0, 1, 1), CGRectMake(0, nan, 1, 1), CGRectMake(0, 0, nan, 1),
                          CGRectMake(0, 0, 1, nan)};
  for (const CGRect& rect : rects) EXPECT_FALSE(CGImageCreateWithImageInRect(sampleImage(), rect));
}

}  // namespace
}  // namespace platform
