#pragma once
// ByteCountFormatter: byte counts as display text ("1.5 MB", "999 bytes",
// "Zero KB"), by the rules the platform documents:
//  - the file and decimal styles count 1000 bytes to the kilobyte, the memory and
//    binary styles 1024; the unit names are "KB", "MB" ... in every style;
//  - the unit is the largest allowed one that the count reaches (the smallest
//    allowed one when it reaches none), and the next allowed one up when the
//    rounded number would reach the unit's base;
//  - adaptive: no fraction digits for bytes and KB, one for MB, two from GB up;
//    not adaptive: two from KB up; trailing zero digits only when padding is on;
//  - zero is "Zero KB" (the smallest allowed unit from KB, or bytes) while
//    non-numeric formatting is allowed.
// Numbers use the system region's digits, rounded half to even; the unit names
// and the zero text are the platform's English ones.

#include <cstdint>
#include <string>

namespace platform {

class ByteCountFormatter {
 public:
  enum class CountStyle { file = 0, memory = 1, decimal = 2, binary = 3 };

  // Allowed units, a bit set; no bit set means every unit.
  using Units = std::uint32_t;
  static constexpr Units useDefault = 0;
  static constexpr Units useBytes = 1U << 0;
  static constexpr Units useKB = 1U << 1;
  static constexpr Units useMB = 1U << 2;
  static constexpr Units useGB = 1U << 3;
  static constexpr Units useTB = 1U << 4;
  static constexpr Units usePB = 1U << 5;
  static constexpr Units useEB = 1U << 6;
  static constexpr Units useZB = 1U << 7;
  static constexpr Units useYBOrHigher = 0xFF00U;
  static constexpr Units useAll = 0xFFFFU;

  void setCountStyle(CountStyle style) { countStyle_ = style; }
  void setAllowedUnits(Units units) { allowedUnits_ = units; }
  void setAdaptive(bool adaptive) { adaptive_ = adaptive; }
  void setZeroPadsFractionDigits(bool pads) { zeroPadsFractionDigits_ = pads; }
  void setAllowsNonnumericFormatting(bool allows) { allowsNonnumericFormatting_ = allows; }

  CountStyle countStyle() const { return countStyle_; }
  Units allowedUnits() const { return allowedUnits_; }
  bool isAdaptive() const { return adaptive_; }
  bool zeroPadsFractionDigits() const { return zeroPadsFractionDigits_; }
  bool allowsNonnumericFormatting() const { return allowsNonnumericFormatting_; }

  std::string stringFromByteCount(std::int64_t byteCount) const;

 private:
  CountStyle countStyle_ = CountStyle::file;
  Units allowedUnits_ = useDefault;
  bool adaptive_ = true;
  bool zeroPadsFractionDigits_ = false;
  bool allowsNonnumericFormatting_ = true;
};

}  // namespace platform
