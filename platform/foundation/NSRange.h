#pragma once
// NSRange: a location and a length, counted in UTF-16 code units as NSString counts them.

#include <cstdint>
#include <limits>

namespace platform {

// NSIntegerMax: the location of a range that was not found.
inline constexpr std::uint64_t NSNotFound = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

struct NSRange {
  std::uint64_t location = 0;
  std::uint64_t length = 0;

  bool operator==(const NSRange&) const = default;
};

inline constexpr NSRange NSNotFoundRange{NSNotFound, 0};

}  // namespace platform
