/*
 * Decodes and encodes a small part of TIFF by hand. read checks the signature, then follows the
 * chain of directories from the offset stored at byte 4; directoryAt turns each one into a map
 * from tag to values, and imageOf checks that map and builds one premultiplied image from the
 * strips. Numbers are read through Reader, which applies the byte order and gives nullopt past the
 * end; such a failure travels up until read returns an empty list. write lays out a little-endian
 * file with one directory behind the pixels.
 */
#include "platform/coregraphics/TIFF.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace platform::TIFF {
namespace {

enum Tag : std::uint16_t {
  ImageWidth = 256,
  ImageLength = 257,
  BitsPerSample = 258,
  Compression = 259,
  Photometric = 262,
  StripOffsets = 273,
  SamplesPerPixel = 277,
  RowsPerStrip = 278,
  StripByteCounts = 279,
  PlanarConfiguration = 284,
  ExtraSamples = 338,
};
enum FieldType : std::uint16_t { Short = 3, Long = 4 };
// For any other ExtraSamples value imageOf multiplies the colours by alpha itself.
constexpr std::uint16_t associatedAlpha = 1;
// read stops quietly after this many images and returns them.
constexpr std::size_t maximumImages = 64;
// The largest image needs 32767 * 32767 * 4 = 4294705156 bytes, just under 2^32, so the size
// computed in imageOf cannot wrap.
constexpr std::uint32_t maximumSide = 32767;

// Keeps a reference, so the data must outlive the reader. The first byte alone decides the byte
// order; read calls hasSignature beforehand, which checks the second.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& data) : data_(data), little_(data.size() > 1 && data[0] == 'I') {}

  std::optional<std::uint32_t> u16(std::size_t offset) const {
    // Subtracting from the size, instead of adding to the offset, keeps a huge offset from
    // wrapping past the check.
    if (offset > data_.size() || data_.size() - offset < 2) return std::nullopt;
    const std::uint32_t a = data_[offset], b = data_[offset + 1];
    return little_ ? a | b << 8 : a << 8 | b;
  }
  std::optional<std::uint32_t> u32(std::size_t offset) const {
    auto low = u16(offset), high = u16(offset + 2);
    if (!low || !high) return std::nullopt;
    // `low` is simply the first half in the file. Big-endian 00 00 00 08 gives low 0 and high 8,
    // so 0 << 16 | 8 = 8.
    return little_ ? *low | *high << 16 : *low << 16 | *high;
  }
  const std::vector<std::uint8_t>& data() const { return data_; }

 private:
  const std::vector<std::uint8_t>& data_;
  bool little_;
};

using Fields = std::map<std::uint16_t, std::vector<std::uint32_t>>;

// The values of one entry: short and long fields only, the rest left out.
std::optional<std::vector<std::uint32_t>> entryValues(const Reader& reader, std::size_t entry) {
  auto type = reader.u16(entry + 2), count = reader.u32(entry + 4);
  if (!type || !count) return std::nullopt;
  // An empty list marks a field to skip, which single treats like a missing tag; nullopt would
  // fail the whole directory.
  if (*type != Short && *type != Long) return std::vector<std::uint32_t>{};
  const std::size_t size = *type == Short ? 2 : 4;
  // Bounding the count by the file size keeps the product below from wrapping and the vector from
  // growing without limit.
  if (*count > reader.data().size() / size) return std::nullopt;
  std::size_t offset = entry + 8;
  // Up to four bytes of values sit in the entry itself: two shorts do, while three shorts or two
  // longs are reached through an offset.
  if (*count * size > 4) {
    auto pointer = reader.u32(entry + 8);
    if (!pointer) return std::nullopt;
    offset = *pointer;
  }
  std::vector<std::uint32_t> values;
  for (std::size_t index = 0; index < *count; ++index) {
    auto value = size == 2 ? reader.u16(offset + index * 2) : reader.u32(offset + index * 4);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  return values;
}

// `next` is set only when the whole directory could be read. If a tag occurs twice, the later
// entry wins.
std::optional<Fields> directoryAt(const Reader& reader, std::size_t offset, std::uint32_t& next) {
  auto count = reader.u16(offset);
  if (!count) return std::nullopt;
  Fields fields;
  for (std::size_t index = 0; index < *count; ++index) {
    // A directory is a two-byte count, 12-byte entries and the offset of the next directory. With
    // 11 entries at offset 100, the entries start at 102 and the next offset is at 102 + 132 =
    // 234.
    const std::size_t entry = offset + 2 + index * 12;
    auto tag = reader.u16(entry);
    auto values = entryValues(reader, entry);
    if (!tag || !values) return std::nullopt;
    fields[static_cast<std::uint16_t>(*tag)] = std::move(*values);
  }
  auto following = reader.u32(offset + 2 + *count * 12);
  if (!following) return std::nullopt;
  next = *following;
  return fields;
}

// The fallback also stands in for a field that is present but empty.
std::optional<std::uint32_t> single(const Fields& fields, Tag tag, std::optional<std::uint32_t> fallback = {}) {
  auto found = fields.find(tag);
  if (found == fields.end() || found->second.empty()) return fallback;
  return found->second.front();
}

// Adding 127 rounds to the nearest value: 100 at alpha 129 is 13027 / 255 = 51, where plain
// division gives 50. Alpha 255 leaves the component unchanged, which opaque images rely on.
std::uint8_t premultiply(std::uint32_t component, std::uint32_t alpha) {
  return static_cast<std::uint8_t>((component * alpha + 127) / 255);
}

CGImageRef imageOf(const Reader& reader, const Fields& fields) {
  auto width = single(fields, ImageWidth), height = single(fields, ImageLength);
  auto samples = single(fields, SamplesPerPixel, 1);
  if (!width || !height || *width == 0 || *height == 0 || *width > maximumSide || *height > maximumSide) return nullptr;
  // Photometric has no fallback: an empty optional is unequal to 2, so an image without the tag is
  // refused.
  if (single(fields, Compression, 1) != 1u || single(fields, Photometric) != 2u ||
      single(fields, PlanarConfiguration, 1) != 1u || (*samples != 3 && *samples != 4))
    return nullptr;
  auto bits = fields.find(BitsPerSample);
  if (bits == fields.end() || bits->second.empty()) return nullptr;
  for (auto value : bits->second)
    if (value != 8) return nullptr;
  const bool hasAlpha = *samples == 4;
  // Four samples without ExtraSamples count as unassociated alpha.
  const bool alphaIsAssociated = hasAlpha && single(fields, ExtraSamples, 0) == associatedAlpha;
  auto offsets = fields.find(StripOffsets), counts = fields.find(StripByteCounts);
  // Offsets and counts are paired by index below.
  if (offsets == fields.end() || counts == fields.end() || offsets->second.size() != counts->second.size()) return nullptr;

  // The strips, joined, hold the rows one after another.
  std::vector<std::uint8_t> samplesData;
  const std::size_t needed = static_cast<std::size_t>(*width) * *height * *samples;
  const auto& data = reader.data();
  // Stops once there are enough bytes, so surplus data is ignored. RowsPerStrip is not needed, as
  // the strips are simply joined.
  for (std::size_t strip = 0; strip < offsets->second.size() && samplesData.size() < needed; ++strip) {
    const std::size_t offset = offsets->second[strip], count = counts->second[strip];
    if (offset > data.size() || data.size() - offset < count) return nullptr;
    samplesData.insert(samplesData.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                       data.begin() + static_cast<std::ptrdiff_t>(offset + count));
  }
  // The pixel loop reads up to index + 3 unchecked and depends on this.
  if (samplesData.size() < needed) return nullptr;

  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(*width) * *height);
  for (std::size_t index = 0; index < needed; index += *samples) {
    std::uint32_t red = samplesData[index], green = samplesData[index + 1], blue = samplesData[index + 2];
    const std::uint32_t alpha = hasAlpha ? samplesData[index + 3] : 255;
    if (!alphaIsAssociated) {
      red = premultiply(red, alpha);
      green = premultiply(green, alpha);
      blue = premultiply(blue, alpha);
    }
    // A premultiplied colour cannot exceed its alpha, but associated samples from a file might:
    // red 200 with alpha 100 is stored as 100.
    pixels.push_back(alpha << 24 | std::min(red, alpha) << 16 | std::min(green, alpha) << 8 | std::min(blue, alpha));
  }
  return CGImage::withPremultipliedARGB(static_cast<int>(*width), static_cast<int>(*height), pixels);
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

bool hasSignature(const std::vector<std::uint8_t>& data) {
  if (data.size() < 4) return false;
  return (data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
         (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42);
}

std::vector<CGImageRef> read(const std::vector<std::uint8_t>& data) {
  if (!hasSignature(data)) return {};
  const Reader reader(data);
  std::vector<CGImageRef> images;
  // A chain that leads back to a directory already read ends the loop instead of repeating its
  // images.
  std::set<std::uint32_t> visited;
  auto offset = reader.u32(4);
  while (offset && *offset != 0 && images.size() < maximumImages && visited.insert(*offset).second) {
    std::uint32_t next = 0;
    auto fields = directoryAt(reader, *offset, next);
    // One bad directory or image discards those already decoded.
    if (!fields) return {};
    auto image = imageOf(reader, *fields);
    if (!image) return {};
    images.push_back(std::move(image));
    offset = next;
  }
  return images;
}

std::vector<std::uint8_t> write(const CGImage& image) {
  const auto width = static_cast<std::uint32_t>(image.width()), height = static_cast<std::uint32_t>(image.height());
  const std::uint32_t pixelBytes = width * height * 4;
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
  };
  constexpr std::uint32_t headerSize = 8, bitsSize = 8;
  // The offsets must match the order of writing below. A 2 by 1 image has 8 pixel bytes, so the
  // bit depths start at 16 and the directory at 24.
  const std::uint32_t bitsOffset = headerSize + pixelBytes;
  const std::uint32_t directoryOffset = bitsOffset + bitsSize;
  // TIFF wants entries in ascending tag order. RowsPerStrip equal to the height makes a single
  // strip, and ExtraSamples 2 declares unassociated alpha.
  const std::vector<Entry> entries = {
      {ImageWidth, Long, 1, width},          {ImageLength, Long, 1, height},
      {BitsPerSample, Short, 4, bitsOffset}, {Compression, Short, 1, 1},
      {Photometric, Short, 1, 2},            {StripOffsets, Long, 1, headerSize},
      {SamplesPerPixel, Short, 1, 4},        {RowsPerStrip, Long, 1, height},
      {StripByteCounts, Long, 1, pixelBytes}, {PlanarConfiguration, Short, 1, 1},
      {ExtraSamples, Short, 1, 2},
  };
  std::vector<std::uint8_t> out{'I', 'I', 42, 0};
  put32(out, directoryOffset);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const CGPixel pixel = image.pixelAt(static_cast<int>(x), static_cast<int>(y));
      out.insert(out.end(), {pixel.red, pixel.green, pixel.blue, pixel.alpha});
    }
  for (int sample = 0; sample < 4; ++sample) put16(out, 8);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  for (const auto& entry : entries) {
    put16(out, entry.tag);
    put16(out, entry.type);
    put32(out, entry.count);
    // A lone short fills the first half of the four-byte slot. BitsPerSample has four shorts, so
    // its slot holds their offset and takes the other branch.
    if (entry.type == Short && entry.count == 1) {
      put16(out, entry.value);
      put16(out, 0);
    } else {
      put32(out, entry.value);
    }
  }
  // A zero offset ends the chain of directories.
  put32(out, 0);
  return out;
}

}  // namespace platform::TIFF
