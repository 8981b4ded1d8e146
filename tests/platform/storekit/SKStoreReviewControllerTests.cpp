/*
 * Tests the limit on review prompts: an application gets three within 365 days, counted under its
 * own bundle identifier. Each request puts a main bundle in place, asks once and reads the outcome
 * from the recorder's latest entry, while the manual clock lets a test jump through a year. The
 * history lies in user defaults, so a test can also plant one, sound or broken, before it asks.
 */
#include "platform/storekit/SKStoreReviewController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::SKStoreReviewController;
using platform::Value;

constexpr double day = 86400;

class StoreReviewTest : public ::testing::Test {
 protected:
  StoreReviewTest() { root.addUser("tester", getuid()); }

  // Asks once from the application with that identifier; whether the prompt showed.
  bool request(const std::string& identifier = "com.Tolvane.Voltmere") {
    // The bundle lasts for this one call, so one test can ask from several applications in turn.
    testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", identifier}}, "/Applications/" + identifier + ".app");
    SKStoreReviewController::requestReview();
    auto requests = recorder.requests();
    EXPECT_FALSE(requests.empty());
    // The expectation above does not stop the function, so emptiness is checked again before
    // back().
    return !requests.empty() && requests.back().shown;
  }

  void storeHistory(Value history) {
    platform::UserDefaults defaults(SKStoreReviewController::historyDomain);
    defaults.set(SKStoreReviewController::historyKey, std::move(history));
    ASSERT_TRUE(defaults.synchronize());
  }

  // Declared first, so the temporary root exists before the other members and outlasts them.
  testsupport::TemporaryRoot root;
  platform::ScopedManualDispatch dispatch;
  SKStoreReviewController::Recorder recorder;
};

TEST_F(StoreReviewTest, ThreePromptsShowInAYearAndTheFirstCountsAgainAYearLater) {
  const double start = dispatch.clock().wallTime();
  EXPECT_TRUE(request());
  dispatch.clock().advance(platform::durationFromSeconds(100 * day));
  EXPECT_TRUE(request());
  EXPECT_TRUE(request());
  EXPECT_FALSE(request());
  // 100 + 265 days less one second is just short of 365 days after the first prompt. The other two
  // date from day 100 and go on counting.
  dispatch.clock().advance(platform::durationFromSeconds(265 * day - 1));
  EXPECT_FALSE(request()) << "the first prompt still counts one second before its year is over";
  dispatch.clock().advance(platform::durationFromSeconds(1));
  EXPECT_TRUE(request());
  // The two prompts of day 100 and the one just shown make three again.
  EXPECT_FALSE(request());

  auto requests = recorder.requests();
  // Refusals are recorded too: four prompts shown and three refused.
  ASSERT_EQ(requests.size(), 7u);
  EXPECT_EQ(requests.front(), (SKStoreReviewController::Request{"com.Tolvane.Voltmere", start, true}));
}

TEST_F(StoreReviewTest, EachApplicationHasPromptsOfItsOwn) {
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(request("com.example.One"));
  EXPECT_FALSE(request("com.example.One"));
  EXPECT_TRUE(request("com.example.Two"));
}

TEST_F(StoreReviewTest, TheHistoryOutlivesTheProcessAndItsBrokenEntriesCountAsNoPrompt) {
  const double now = dispatch.clock().wallTime();
  storeHistory(Value::Dict{{"com.Tolvane.Voltmere", Value::Array{now - 10, now - 20, now - 30}},
                           {"com.example.Text", "three"},
                           {"com.example.Odd", Value::Array{true, "now", now - 365 * day, Value::Dict{}}}});
  EXPECT_FALSE(request("com.Tolvane.Voltmere"));
  EXPECT_TRUE(request("com.example.Text"));
  // None of the four planted entries counts: three are no numbers, and the one exactly 365 days
  // old has run out. All three prompts are therefore still free.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(request("com.example.Odd"));
  EXPECT_FALSE(request("com.example.Odd"));
}

TEST_F(StoreReviewTest, AHistoryInAnotherFormIsNoHistory) {
  storeHistory("full");
  EXPECT_TRUE(request());
}

}  // namespace
