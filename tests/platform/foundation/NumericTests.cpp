/*
 * Pins down how numbers are narrowed and how integer arithmetic behaves at its limits. The checked
 * functions answer nullopt when the result does not fit, and the saturating ones answer the
 * nearest end of the range. Casts from double go through tables of inputs and expected results,
 * while the arithmetic runs as one typed test over the narrowest and widest integers, signed and
 * unsigned.
 */
#include "platform/foundation/Numeric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

using platform::checkedCast;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

template <class To>
void expectCastsFromDouble(const std::vector<std::pair<double, std::optional<To>>>& rows) {
  for (const auto& [input, expected] : rows) {
    // The input is printed in hexfloat because neighbouring doubles near 2^63 can look the same in
    // short decimal form.
    EXPECT_EQ(checkedCast<To>(input), expected) << std::hexfloat << input;
  }
}

TEST(Numeric, CheckedCastFromDoubleTruncatesAndRejectsNaNInfinityAndTheBoundaries) {
  using I64 = std::int64_t;
  // Doubles just below 2^63 are 1024 apart and those just beyond -2^63 are 2048 apart, so these
  // rows are the nearest representable values on each side of the limits.
  expectCastsFromDouble<I64>({
      {nan, std::nullopt},
      {infinity, std::nullopt},
      {-infinity, std::nullopt},
      {9.223372036854775807e18, std::nullopt},  // the double is 2^63, one past INT64_MAX
      {-9.223372036854775808e18, std::numeric_limits<I64>::min()},
      {-9.223372036854777856e18, std::nullopt},  // the next double below -2^63
      {9223372036854774784.0, I64{9223372036854774784}},  // the largest double below 2^63
      {1.9, 1},
      {-1.9, -1},
      {-0.0, 0},
  });
  // Truncation comes before the range check: -0.5 becomes 0 and fits, whereas -1.0 stays negative
  // and is refused.
  expectCastsFromDouble<std::uint64_t>({
      {-0.5, 0},
      {-1.0, std::nullopt},
      {18446744073709551616.0, std::nullopt},  // 2^64
      {18446744073709549568.0, std::uint64_t{18446744073709549568u}},
      {nan, std::nullopt},
  });
  // The fraction may reach past the limit as long as the truncated value fits, so 2147483647.9 is
  // accepted and 2147483648.0 is not.
  expectCastsFromDouble<std::int32_t>({
      {2147483647.9, 2147483647},
      {2147483648.0, std::nullopt},
      {-2147483648.9, std::numeric_limits<std::int32_t>::min()},
      {-2147483649.0, std::nullopt},
  });
  expectCastsFromDouble<std::uint8_t>({{255.9, 255}, {256.0, std::nullopt}, {-0.9, 0}, {-1.0, std::nullopt}});
}

TEST(Numeric, CheckedCastBetweenIntegersRejectsWhatDoesNotFit) {
  EXPECT_EQ(checkedCast<std::int8_t>(127), 127);
  EXPECT_EQ(checkedCast<std::int8_t>(128), std::nullopt);
  EXPECT_EQ(checkedCast<std::int8_t>(-129), std::nullopt);
  // A plain conversion would wrap -1 to 4294967295, so the sign has to be checked and not only the
  // width.
  EXPECT_EQ(checkedCast<std::uint32_t>(-1), std::nullopt);
  EXPECT_EQ(checkedCast<std::int64_t>(std::numeric_limits<std::uint64_t>::max()), std::nullopt);
  EXPECT_EQ(checkedCast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()),
            std::uint64_t{9223372036854775807u});
  // This expectation rests on plain char being signed, with 127 as its largest value.
  EXPECT_EQ(checkedCast<char>(200), std::nullopt);
  EXPECT_EQ(checkedCast<int>('a'), 97);
}

TEST(Numeric, SaturatingCastsStopAtTheEndsAndReadNaNAsZero) {
  EXPECT_EQ(platform::saturatingCast<std::int64_t>(nan), 0);
  EXPECT_EQ(platform::saturatingCast<std::int64_t>(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(platform::saturatingCast<std::int64_t>(-infinity), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(platform::saturatingCast<std::uint64_t>(-5.0), 0u);
  EXPECT_EQ(platform::saturatingCast<std::int32_t>(-7.9), -7);
  EXPECT_EQ(platform::saturatingCast<std::int8_t>(1000), 127);
  EXPECT_EQ(platform::saturatingCast<std::int8_t>(-1000), -128);
  EXPECT_EQ(platform::saturatingCast<std::uint8_t>(-1), 0);
  EXPECT_EQ(platform::saturatingCast<std::int64_t>(std::numeric_limits<std::uint64_t>::max()),
            std::numeric_limits<std::int64_t>::max());
}

template <class T>
class SaturatingArithmetic : public testing::Test {};
using IntegerTypes = testing::Types<std::int8_t, std::int64_t, std::uint8_t, std::uint64_t>;
TYPED_TEST_SUITE(SaturatingArithmetic, IntegerTypes);

// The small operands are picked so that even int8_t holds the exact results, the largest being 12.
TYPED_TEST(SaturatingArithmetic, StopsAtTheEndsAndIsExactInBetween) {
  using T = TypeParam;
  constexpr T max = std::numeric_limits<T>::max();
  constexpr T min = std::numeric_limits<T>::min();
  EXPECT_EQ(platform::saturatingAdd<T>(3, 4), T{7});
  EXPECT_EQ(platform::saturatingSub<T>(7, 4), T{3});
  EXPECT_EQ(platform::saturatingMul<T>(3, 4), T{12});
  EXPECT_EQ(platform::checkedMul<T>(3, 4), T{12});
  EXPECT_EQ(platform::saturatingAdd<T>(max, 1), max);
  EXPECT_EQ(platform::saturatingSub<T>(min, 1), min);
  EXPECT_EQ(platform::saturatingMul<T>(max, 2), max);
  EXPECT_EQ(platform::checkedMul<T>(max, 2), std::nullopt);
  // Negative operands are kept to signed types, since -1 converted to an unsigned T would turn
  // into its maximum.
  if constexpr (std::is_signed_v<T>) {
    EXPECT_EQ(platform::saturatingAdd<T>(min, -1), min);
    EXPECT_EQ(platform::saturatingSub<T>(max, -1), max);
    // The negative end lies one further from zero than the positive one. For int8_t, 0 - (-128) is
    // 128, which stops at 127; the product with -1 and the absolute value of min meet the same
    // limit.
    EXPECT_EQ(platform::saturatingSub<T>(0, min), max);
    EXPECT_EQ(platform::saturatingMul<T>(min, -1), max);
    EXPECT_EQ(platform::saturatingMul<T>(min, 2), min);
    // Operands of opposite sign overflow downwards: for int8_t, 127 * -2 is -254 and stops at
    // -128.
    EXPECT_EQ(platform::saturatingMul<T>(max, -2), min);
    EXPECT_EQ(platform::checkedMul<T>(min, -1), std::nullopt);
    EXPECT_EQ(platform::saturatingAbs<T>(min), max);
    EXPECT_EQ(platform::saturatingAbs<T>(-5), T{5});
  } else {
    EXPECT_EQ(platform::saturatingSub<T>(3, 4), T{0});
  }
}

}  // namespace
