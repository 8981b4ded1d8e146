#include "Sources/QVKit/QVLogStyle.h"

#include <gtest/gtest.h>

namespace {

using QVKit::__QVLogStyle;

TEST(QVLogStyle, EachStyleHasItsPrefix) {
  struct Case {
    __QVLogStyle style;
    std::string prefix;
  };
  const Case cases[] = {
      {__QVLogStyle::number(0), "0\uFE0F\u20E3"},
      {__QVLogStyle::number(7), "7\uFE0F\u20E3"},
      {__QVLogStyle::number(9), "9\uFE0F\u20E3"},
      {__QVLogStyle::number(10), "🔟"},
      {__QVLogStyle::number(11), "🔢"},
      {__QVLogStyle::number(-1), "🔢"},
      {__QVLogStyle::number(INT32_MIN), "🔢"},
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
