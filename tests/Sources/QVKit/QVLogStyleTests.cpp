/*
 * Checks the prefix text that each log style yields and which number types a style can be built
 * from. The types are settled at compile time by static assertions, the prefixes at run time by a
 * table.
 */
#include "Sources/QVKit/QVLogStyle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using QVKit::__QVLogStyle;

// Asks whether the call compiles, so a rejected type gives false instead of breaking the build.
template <class Number>
concept takenAsNumber = requires(Number n) { __QVLogStyle::number(n); };

static_assert(takenAsNumber<int> && takenAsNumber<std::int64_t> && takenAsNumber<std::uint32_t> &&
              takenAsNumber<short>);
// The upper half of the unsigned 64-bit range has no signed 64-bit counterpart.
static_assert(!takenAsNumber<std::uint64_t>, "narrowing to a signed 64-bit number");
static_assert(!takenAsNumber<double> && !takenAsNumber<bool>);

TEST(QVLogStyle, EachStyleHasItsPrefix) {
  struct Case {
    __QVLogStyle style;
    std::string prefix;
  };
  // 0 to 9 give the digit followed by U+FE0F and U+20E3, 10 has an emoji of its own, and other
  // numbers share one sign. The 64-bit rows would show a wrong digit if the value were cut to 32
  // bits before the range check.
  const Case cases[] = {
      {__QVLogStyle::number(0), "0\uFE0F\u20E3"},
      {__QVLogStyle::number(7), "7\uFE0F\u20E3"},
      {__QVLogStyle::number(9), "9\uFE0F\u20E3"},
      {__QVLogStyle::number(10), "🔟"},
      {__QVLogStyle::number(11), "🔢"},
      {__QVLogStyle::number(-1), "🔢"},
      {__QVLogStyle::number(INT32_MIN), "🔢"},
      {__QVLogStyle::number(std::int64_t{4294967303}), "🔢"},  // 2^32 + 7: not cut to 7
      {__QVLogStyle::number(std::int64_t{-4294967296}), "🔢"},  // -2^32: not cut to 0
      {__QVLogStyle::number(std::numeric_limits<std::int64_t>::min()), "🔢"},
      {__QVLogStyle::number(std::uint32_t{10}), "🔟"},
      {__QVLogStyle::emoji(""), ""},
      {__QVLogStyle::emoji("🔋"), "🔋"},
      {__QVLogStyle::Default, ""},
      {__QVLogStyle::success, "✅"},
      {__QVLogStyle::failure, "❌"},
      {__QVLogStyle::warning, "\u26A0\uFE0F"},
      {__QVLogStyle::flag, "\xF0\x9F\x9A\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.style.prefix(), c.prefix);
}

}  // namespace
