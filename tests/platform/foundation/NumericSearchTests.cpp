/*
 * Runs compareNumerically over a table of text pairs and checks each pair in both directions. Runs
 * of digits count by their value, so 1.10 sorts above 1.9 and 1.02 equals 1.2, while other
 * characters compare by code unit.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NumericSearch.h"

namespace platform {
namespace {

TEST(NumericSearch, OrdersVersionTextsByTheValuesOfTheirDigitRuns) {
  struct Row {
    const char* a;
    const char* b;
    std::strong_ordering expected;
  };
  // The long rows of nines do not fit in 64 bits, so turning a digit run into an integer could not
  // tell them apart.
  const Row rows[] = {
      {"1.10", "1.9", std::strong_ordering::greater},
      {"2.0", "1.9.9", std::strong_ordering::greater},
      {"1.2.3", "1.2.3", std::strong_ordering::equal},
      {"1.2.10", "1.2.9", std::strong_ordering::greater},
      {"1.02", "1.2", std::strong_ordering::equal},
      {"1.2", "1.2.0", std::strong_ordering::less},  // the text that runs out first
      {"15", "15.0.0", std::strong_ordering::less},
      {"1.2a", "1.2b", std::strong_ordering::less},
      {"1.2b", "1.2", std::strong_ordering::greater},
      {"1.0 beta", "1.0", std::strong_ordering::greater},
      {"A", "a", std::strong_ordering::less},  // code units, no case folding
      {"99999999999999999999999", "99999999999999999999998", std::strong_ordering::greater},
      {"", "", std::strong_ordering::equal},
      {"", "0", std::strong_ordering::less},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
    EXPECT_EQ(compareNumerically(row.a, row.b), row.expected);
    // Comparing zero with an ordering reverses it: greater becomes less, and equal stays equal.
    EXPECT_EQ(compareNumerically(row.b, row.a), 0 <=> row.expected);
  }
}

}  // namespace
}  // namespace platform
