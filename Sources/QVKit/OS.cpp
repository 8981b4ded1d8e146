/*
 * Compares the running macOS version with versions given as text. A text is cut at the dots into
 * numbers, the first three fill a version record, and that record is compared with what
 * ProcessInfo reports. Text without a number yields no record, which the public tests turn into
 * false.
 */
#include "Sources/QVKit/OS.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "platform/foundation/Numeric.h"

namespace QVKit {
namespace {

platform::OperatingSystemVersion runningVersion() {
  return platform::ProcessInfo::processInfo().operatingSystemVersion();
}

// An optional "+" or "-", then digits only, within 64 bits.
std::optional<std::int64_t> decimalInteger(std::string_view piece) {
  // std::from_chars accepts a "-" but no "+", so the plus is removed by hand; without the check
  // that follows, "+-5" would be read as -5.
  if (piece.starts_with('+')) {
    piece.remove_prefix(1);
    if (piece.starts_with('-')) return std::nullopt;
  }
  std::int64_t number = 0;
  auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
  // `end` has to reach the end of the piece, or "14beta" would pass as 14. An empty piece fails
  // through `error`.
  if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return number;
}

std::vector<std::int64_t> numbersOf(const std::string& text) {
  std::vector<std::int64_t> numbers;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t dot = text.find('.', start);
    if (dot == std::string::npos) dot = text.size();
    // A refused piece leaves no gap: "14.x.5" gives 14 and 5, which parseVersion reads as 14.5.0.
    if (auto number = decimalInteger(std::string_view(text).substr(start, dot - start))) numbers.push_back(*number);
    start = dot + 1;
  }
  return numbers;
}

}  // namespace

bool OS::is26OrLater() {
  static const bool later = platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({26, 0, 0});
  return later;
}

const std::string& OS::currentVersion() {
  // The string is never freed, so the returned reference stays valid until the process ends.
  static const std::string* text = [] {
    auto version = runningVersion();
    return new std::string(std::to_string(version.majorVersion) + "." + std::to_string(version.minorVersion) + "." +
                           std::to_string(version.patchVersion));
  }();
  return *text;
}

bool OS::sameOrLater(const std::string& version) {
  auto parsed = parseVersion(version);
  return parsed && platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion(*parsed);
}

bool OS::between(const std::string& min, const std::string& max) {
  auto lower = parseVersion(min);
  auto upper = parseVersion(max);
  if (!lower || !upper) return false;
  const auto running = runningVersion();
  // The upper end is excluded: between("13", "14") is true on 13.6.1 and false on 14.0.0.
  return *lower <= running && running < *upper;
}

std::optional<platform::OperatingSystemVersion> OS::parseVersion(const std::string& text) {
  const auto numbers = numbersOf(text);
  if (numbers.empty()) return std::nullopt;
  auto part = [&](std::size_t index) {
    return index < numbers.size() ? platform::saturatingCast<int>(numbers[index]) : 0;
  };
  return platform::OperatingSystemVersion{part(0), part(1), part(2)};
}

}  // namespace QVKit
