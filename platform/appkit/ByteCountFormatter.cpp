/*
 * Turns a byte count into a number and a unit name. The unit is settled first, because it decides
 * the number of fraction digits, and those decide whether rounding pushes the number into the next
 * unit. Units are indexes that serve at once as position in unitNames, bit in the allowed set and
 * exponent of the base.
 */
#include "platform/appkit/ByteCountFormatter.h"

#include <cmath>

#include "platform/appkit/NumberFormatter.h"

namespace platform {
namespace {

constexpr const char* unitNames[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
constexpr int bytesUnit = 0;
constexpr int kilobytesUnit = 1;
constexpr int megabytesUnit = 2;
constexpr int largestUnit = 8;  // YB, which stands for every unit above it too

bool isAllowed(ByteCountFormatter::Units allowed, int unit) {
  ByteCountFormatter::Units bits = unit == largestUnit ? ByteCountFormatter::useYBOrHigher : (1U << unit);
  return (allowed & bits) != 0;
}

// A set without a single known unit bit, such as useDefault, counts as all units, so the searches
// that follow have something to find.
ByteCountFormatter::Units effectiveUnits(ByteCountFormatter::Units allowed) {
  for (int unit = bytesUnit; unit <= largestUnit; ++unit)
    if (isAllowed(allowed, unit)) return allowed;
  return ByteCountFormatter::useAll;
}

// Falls back to bytes when nothing from the given unit up is allowed: a zero count with only
// useBytes set reads "Zero bytes".
int smallestAllowedUnit(ByteCountFormatter::Units allowed, int from) {
  for (int unit = from; unit <= largestUnit; ++unit)
    if (isAllowed(allowed, unit)) return unit;
  return bytesUnit;
}

// Relies on the default floating-point rounding mode: 1.25 with one digit becomes 12.5, then 12,
// then 1.2.
double roundedHalfEven(double value, int fractionDigits) {
  double scale = std::pow(10.0, fractionDigits);
  return std::nearbyint(value * scale) / scale;
}

int fractionDigits(int unit, bool adaptive) {
  if (unit == bytesUnit) return 0;
  if (!adaptive) return 2;
  return unit == kilobytesUnit ? 0 : unit == megabytesUnit ? 1 : 2;
}

// The largest allowed unit the magnitude reaches, and the next one up when the
// rounded number would reach the base.
int unitFor(double magnitude, double base, ByteCountFormatter::Units allowed, bool adaptive) {
  int unit = smallestAllowedUnit(allowed, bytesUnit);
  for (int candidate = unit + 1; candidate <= largestUnit; ++candidate)
    if (isAllowed(allowed, candidate) && magnitude >= std::pow(base, candidate)) unit = candidate;
  double scaled = magnitude / std::pow(base, unit);
  // 999999 bytes at base 1000 scale to 999.999 KB, which rounds to 1000 with no digits, so the
  // unit moves up and the text is "1 MB". If MB is not allowed, the unit stays KB.
  bool roundsUpToBase = scaled < base && roundedHalfEven(scaled, fractionDigits(unit, adaptive)) >= base;
  if (roundsUpToBase && unit < largestUnit && isAllowed(allowed, unit + 1)) ++unit;
  return unit;
}

}  // namespace

std::string ByteCountFormatter::stringFromByteCount(std::int64_t byteCount) const {
  Units allowed = effectiveUnits(allowedUnits_);
  if (byteCount == 0 && allowsNonnumericFormatting_)
    return std::string("Zero ") + unitNames[smallestAllowedUnit(allowed, kilobytesUnit)];

  double base = countStyle_ == CountStyle::memory || countStyle_ == CountStyle::binary ? 1024.0 : 1000.0;
  // Converted to double before the sign is dropped, since the smallest 64-bit integer has no
  // positive counterpart.
  double magnitude = std::fabs(static_cast<double>(byteCount));
  int unit = unitFor(magnitude, base, allowed, adaptive_);
  int digits = fractionDigits(unit, adaptive_);

  NumberFormatter formatter;
  formatter.setNumberStyle(NumberFormatter::Style::decimal);
  formatter.setMaximumFractionDigits(digits);
  formatter.setMinimumFractionDigits(zeroPadsFractionDigits_ ? digits : 0);
  double value = static_cast<double>(byteCount) / std::pow(base, unit);
  std::string number = formatter.stringFromNumber(value).value_or(std::to_string(byteCount));
  // The magnitude is tested, so -1 takes the singular as well.
  std::string name = unit == bytesUnit && magnitude == 1 ? "byte" : unitNames[unit];
  return number + " " + name;
}

}  // namespace platform
