/*
 * Checks a review window given as two texts: set() reads them as Shanghai wall time, and
 * isReviewing() is true only while the present lies strictly between them. The fixture's manual
 * dispatch supplies the wall clock, so a test moves the present by setting a number and never
 * waits. The window belongs to the shared object, not to the fixture, so each test calls set()
 * before it asks anything.
 */
#include "Sources/QVAppleReview/QVAppleReview.h"

#include <gtest/gtest.h>

#include "platform/dispatch/ScopedManualDispatch.h"
#include "tests/support/ScopedTimeZone.h"

namespace QVAppleReview {
namespace {

constexpr double beginUTC = 1740758400.0;  // 2025-02-28T16:00:00Z, 2025-03-01 00:00:00 in Shanghai
constexpr double endUTC = 1741363200.0;    // 2025-03-07T16:00:00Z, 2025-03-08 00:00:00 in Shanghai

class AppleReviewTest : public ::testing::Test {
 protected:
  bool reviewingAt(double unixTime) {
    dispatch.clock().setWallTime(unixTime);
    return QVAppleReview::isReviewing();
  }

  platform::ScopedManualDispatch dispatch;
};

TEST_F(AppleReviewTest, TheTextsAreReadInShanghaiWhateverTheMachinesZone) {
  // Los Angeles is 16 hours behind Shanghai on this date, so reading the text in the machine's
  // zone would miss beginUTC by 57600 seconds.
  testsupport::ScopedTimeZone zone("America/Los_Angeles");
  QVAppleReview::set("2025-03-01 00:00:00", "2025-03-08 00:00:00");
  ASSERT_TRUE(QVAppleReview::shared().beginDate());
  EXPECT_EQ(QVAppleReview::shared().beginDate()->unixTime(), beginUTC);
  EXPECT_EQ(QVAppleReview::shared().endDate()->unixTime(), endUTC);
  QVAppleReview::set("2025-03-01 13:45:10", "2025-03-01 23:59:59");
  EXPECT_EQ(QVAppleReview::shared().beginDate()->unixTime(), beginUTC + 13 * 3600 + 45 * 60 + 10);
}

TEST_F(AppleReviewTest, ThePresentMustLieStrictlyInsideTheWindow) {
  QVAppleReview::set("2025-03-01 00:00:00", "2025-03-08 00:00:00");
  struct Row {
    const char* name;
    double time;
    bool reviewing;
  };
  // Both bounds are exclusive. The millisecond steps are far coarser than a double's resolution at
  // this size, so they really fall beside the bound.
  const Row rows[] = {
      {"a second before", beginUTC - 1, false}, {"the begin", beginUTC, false},
      {"just after the begin", beginUTC + 0.001, true}, {"inside", beginUTC + 3 * 86400, true},
      {"just before the end", endUTC - 0.001, true}, {"the end", endUTC, false},
      {"after", endUTC + 1, false},
  };
  for (const auto& row : rows) EXPECT_EQ(reviewingAt(row.time), row.reviewing) << row.name;
}

TEST_F(AppleReviewTest, AnUnreadableTextOrAReversedWindowIsNeverOpen) {
  struct Row {
    const char* begin;
    const char* end;
  };
  const Row rows[] = {
      {"2025-03-08 00:00:00", "2025-03-01 00:00:00"},
      {"2025-03-01", "2025-03-08 00:00:00"},
      {"2025-03-01 00:00:00", "2025/03/08 00:00:00"},
      {"2025-03-01 00:00:00", "2025-03-08 00:00:00 extra"},
      {"", "2025-03-08 00:00:00"},
      {"2025-02-30 00:00:00", "2025-03-08 00:00:00"},
  };
  for (const auto& row : rows) {
    // A valid window is opened again before each row, so the closed result comes from this row's
    // texts and not from the row before.
    QVAppleReview::set("2025-03-01 00:00:00", "2025-03-08 00:00:00");
    ASSERT_TRUE(reviewingAt(beginUTC + 86400));
    QVAppleReview::set(row.begin, row.end);
    EXPECT_FALSE(reviewingAt(beginUTC + 86400)) << row.begin << " to " << row.end;
  }
  // The last row's begin names 30 February, a day that does not exist, and it leaves no date
  // behind.
  EXPECT_FALSE(QVAppleReview::shared().beginDate()) << "a text that does not match replaces the date with none";
}

}  // namespace
}  // namespace QVAppleReview
