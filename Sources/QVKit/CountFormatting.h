#pragma once
// Display texts for counts, on every integer type: four byte-count texts in the
// platform's byte-count styles (a file size, a memory size, a disk size and a
// network speed) and a compact count ("12.3K", "1.2万") whose units follow the
// application's language. Every call makes its own formatter.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/appkit/ByteCountFormatter.h"
#include "platform/appkit/Locale.h"
#include "platform/foundation/Numeric.h"

namespace QVKit {

using ByteCountUnits = platform::ByteCountFormatter::Units;

namespace detail {
std::string plainByteCount(std::int64_t count, platform::ByteCountFormatter::CountStyle style, ByteCountUnits units);
std::string adaptiveByteCount(std::int64_t count, platform::ByteCountFormatter::CountStyle style, ByteCountUnits units,
                              bool hideSpace, const std::optional<std::string>& appendingUint);
std::string countString(const std::string& decimal, const std::optional<platform::Locale>& locale);
}  // namespace detail

// Counts beyond the signed 64-bit range count as its nearest end.
template <platform::CheckedInteger T>
std::string fileSizeString(T value, ByteCountUnits units = platform::ByteCountFormatter::useAll) {
  return detail::plainByteCount(platform::saturatingCast<std::int64_t>(value),
                                platform::ByteCountFormatter::CountStyle::file, units);
}

template <platform::CheckedInteger T>
std::string memorySizeString(T value, ByteCountUnits units = platform::ByteCountFormatter::useAll) {
  return detail::plainByteCount(platform::saturatingCast<std::int64_t>(value),
                                platform::ByteCountFormatter::CountStyle::memory, units);
}

// Adaptive digits without zero padding; `hideSpace` removes every space, then
// `appendingUint` is appended when given ("1.5MB/s").
template <platform::CheckedInteger T>
std::string diskSizeString(T value, ByteCountUnits units = platform::ByteCountFormatter::useAll,
                           bool hideSpace = false, const std::optional<std::string>& appendingUint = std::nullopt) {
  return detail::adaptiveByteCount(platform::saturatingCast<std::int64_t>(value),
                                   platform::ByteCountFormatter::CountStyle::decimal, units, hideSpace, appendingUint);
}

template <platform::CheckedInteger T>
std::string networkSpeedString(T value, ByteCountUnits units = platform::ByteCountFormatter::useAll,
                               bool hideSpace = false, const std::optional<std::string>& appendingUint = std::nullopt) {
  return detail::adaptiveByteCount(platform::saturatingCast<std::int64_t>(value),
                                   platform::ByteCountFormatter::CountStyle::file, units, hideSpace, appendingUint);
}

// The compact count in `locale`, or in the application's language when none is
// given (ApplicationLocalization.h). From macOS 12 the platform's compact-name
// notation; before, the kit's own units: "K", "M", "B", or "万", "亿" for Chinese.
template <platform::CheckedInteger T>
std::string countString(T value, const std::optional<platform::Locale>& locale = std::nullopt) {
  return detail::countString(std::to_string(value), locale);
}

}  // namespace QVKit
