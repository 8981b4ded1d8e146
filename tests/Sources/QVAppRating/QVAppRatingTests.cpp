/*
 * Tests when the app asks for a rating and through which channel. Each counted launch updates a
 * stored dictionary holding the launch count, the first launch and the last prompt; if all
 * thresholds are met, a prompt is scheduled after a delay, and running it resets the count. The
 * fixture replaces clock, defaults, store and workspace, so tests move time by hand and count
 * prompts in the recorders. Time must be advanced after a call for its prompt to appear.
 */
#include "Sources/QVAppRating/QVAppRating.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Sources/QVAppRating/RatingState.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/storekit/SKStoreReviewController.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace QVAppRating {
namespace {

using platform::Value;

constexpr double day = 86400;
constexpr double june2025 = 1748736000.0;  // 2025-06-01T00:00:00Z
constexpr const char* appID = "1512345678";
// Expected address on systems where the store is not asked directly; it contains appID and has to
// change along with it.
constexpr const char* writeReviewPage = "itms-apps://apps.apple.com/app/id1512345678?action=write-review";

// A store install of "Voltmere" on system 15.0 on 2025-06-01, with recorders for the store's
// review requests and the addresses the workspace opens.
class AppRatingTest : public ::testing::Test {
 protected:
  static constexpr const char* appPath = "/Applications/Voltmere.app";

  AppRatingTest() {
    root.addUser("tester", getuid());
    // This file is what makes launches count; the first test deletes it to turn counting off.
    root.writeFile(std::string(appPath) + "/Contents/_MASReceipt/receipt", "receipt");
    testsupport::useSystemVersion(root, "15.0");
    dispatch.clock().setWallTime(june2025);
  }

  double now() const { return dispatch.clock().wallTime(); }
  // Moves the clock and runs the work that has become due, which is how scheduled prompts get to
  // fire.
  void advance(double seconds) { dispatch.advanceAndRun(platform::durationFromSeconds(seconds)); }

  static std::optional<Value> stored() { return platform::UserDefaults::standard().object(RatingState::defaultsKey); }
  static void store(Value state) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.set(RatingState::defaultsKey, std::move(state));
    // Ensures the state is written out before the code under test reads it.
    ASSERT_TRUE(defaults.synchronize());
  }
  // Parses the stored value afresh at each call, so it reflects the latest write.
  static RatingState state() { return RatingState(stored()); }

  // Prompts asked for so far, through the store or on the write-review page.
  std::size_t prompts() const { return reviews.requests().size() + workspace.openedURLs().size(); }

  // One launch with both day thresholds 0 and a delay of 2 s, then the delay passed; whether it prompted.
  bool launchPrompts(std::int64_t minExecCount) {
    // The recorders never reset within a test, so a prompt is detected by comparing totals.
    const std::size_t before = prompts();
    QVAppRating::showIfNeeded(appID, minExecCount, 0, 0, 2);
    advance(2);
    return prompts() > before;
  }

  // Declared first because the bundle is built inside this root, and members are constructed in
  // order of declaration.
  testsupport::TemporaryRoot root;
  testsupport::ScopedMainBundle bundle{root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}}, appPath};
  platform::ScopedManualDispatch dispatch;
  platform::SKStoreReviewController::Recorder reviews;
  platform::NSWorkspace::Recorder workspace;
};

TEST_F(AppRatingTest, WithoutAReceiptNothingIsCountedButAnImmediateRequestStillAsks) {
  std::filesystem::remove(root.host(std::string(appPath) + "/Contents/_MASReceipt/receipt"));
  // A state that would be due with a receipt: the count is already above the threshold of 1 and
  // the first launch is nine days back. No prompt can therefore only be due to the missing
  // receipt.
  const Value::Dict before{{RatingState::execCountKey, 2}, {RatingState::firstLaunchTimeKey, june2025 - 9 * day}};
  store(before);

  for (int i = 0; i < 3; ++i) EXPECT_FALSE(launchPrompts(1));
  EXPECT_EQ(stored(), Value(before));

  // Asks without looking at receipt or thresholds, and leaves the stored state as it was.
  QVAppRating::showImmediately(appID);
  EXPECT_EQ(reviews.requests().size(), 1u);
  EXPECT_EQ(stored(), Value(before));
}

TEST_F(AppRatingTest, EveryThirdLaunchPromptsAndCountingStartsAgain) {
  std::vector<int> prompting;
  for (int call = 1; call <= 7; ++call)
    if (launchPrompts(3)) prompting.push_back(call);
  // The count runs 1, 2, 3 and is reset by the prompt, then 1, 2, 3 again; the seventh launch
  // leaves it at 1.
  EXPECT_EQ(prompting, (std::vector<int>{3, 6}));
  EXPECT_EQ(state().execCount(), 1);
}

TEST_F(AppRatingTest, ThePromptIsDueAfterItsDelayAndStoresWhenItWasDue) {
  const double scheduled = now();
  QVAppRating::showIfNeeded(appID, 1, 0, 0, 30);
  // The launch is saved at once, before the prompt. The reset to 0 comes only when the prompt
  // runs.
  EXPECT_EQ(state().execCount(), 1);
  advance(29.9);
  EXPECT_EQ(prompts(), 0u);
  advance(0.1);
  EXPECT_EQ(prompts(), 1u);
  // The time stored is the call plus 30 s, while the first launch stays at the time of the call.
  EXPECT_EQ(state().lastShowTime(), scheduled + 30);
  EXPECT_EQ(state().execCount(), 0);
  EXPECT_EQ(state().firstLaunchTime(), scheduled);
}

// Days since the first launch count from the first counted launch; days since the last prompt
// from when the prompt was due.
TEST_F(AppRatingTest, TheDayThresholdsCountWholeDaysFromTheStoredTimes) {
  const double first = now();
  // The arguments after the count are days since the first launch, days since the last prompt and
  // the delay in seconds. This call only sets the first launch time.
  QVAppRating::showIfNeeded(appID, 1, 2, 1, 60);
  advance(2 * day - 1);
  // At 2 days less 1 s, 172799 / 86400 gives 1 whole day, below the 2 required.
  QVAppRating::showIfNeeded(appID, 1, 2, 1, 60);
  advance(1);
  EXPECT_EQ(prompts(), 0u) << "one second short of two days";

  QVAppRating::showIfNeeded(appID, 1, 2, 1, 60);
  advance(60);
  ASSERT_EQ(prompts(), 1u);
  // The prompt was scheduled at exactly two days and fell due 60 s later; the next waiting period
  // starts from there, not from the launch.
  const double due = first + 2 * day + 60;
  EXPECT_EQ(state().lastShowTime(), due);

  advance(day - 1);
  QVAppRating::showIfNeeded(appID, 1, 2, 1, 60);
  advance(1);
  EXPECT_EQ(prompts(), 1u) << "one second short of a day after the prompt was due";
  QVAppRating::showIfNeeded(appID, 1, 2, 1, 60);
  advance(60);
  EXPECT_EQ(prompts(), 2u);
}

TEST_F(AppRatingTest, AStoredTimeLaterThanThePresentHoldsBackEvenAThresholdOfZero) {
  // A first launch one day ahead gives -1 days, which is below even a threshold of 0.
  store(Value::Dict{{RatingState::firstLaunchTimeKey, june2025 + day}});
  EXPECT_FALSE(launchPrompts(1));
  // Uses now() because the launch before has moved the clock by 2 s. The first launch is in the
  // past this time, so only the last prompt can hold back.
  store(Value::Dict{{RatingState::firstLaunchTimeKey, june2025 - day}, {RatingState::lastShowTimeKey, now() + day}});
  EXPECT_FALSE(launchPrompts(1));
  store(Value::Dict{{RatingState::firstLaunchTimeKey, june2025 - day}, {RatingState::lastShowTimeKey, 0.0}});
  EXPECT_TRUE(launchPrompts(1)) << "a last prompt at 0 is none";
}

// What one launch makes of each stored state: a value in another form is missing.
TEST_F(AppRatingTest, StoredValuesInAnotherFormReadAsMissing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // The count and first launch expected after a single launch: a readable count goes up by one,
  // and anything else starts again at 1.
  struct Row {
    const char* name;
    Value stored;
    std::int64_t count;
    double firstLaunch;
  };
  const double earlier = june2025 - 5 * day;
  // A count may be a real if it is integral, so 4.0 becomes 5 while 4.5 is dropped. Booleans and
  // texts are not converted. 2^63 is one more than a signed 64-bit integer can hold and reads as
  // missing, and the largest value stays put instead of overflowing. A first launch that is 0, not
  // finite or of another type is replaced by the present.
  const Row rows[] = {
      {"nothing", Value(), 1, june2025},
      {"no dictionary", "count 4", 1, june2025},
      {"an integer count", Value::Dict{{RatingState::execCountKey, 4}}, 5, june2025},
      {"an integral real count", Value::Dict{{RatingState::execCountKey, 4.0}}, 5, june2025},
      {"a fractional count", Value::Dict{{RatingState::execCountKey, 4.5}}, 1, june2025},
      {"a Boolean count", Value::Dict{{RatingState::execCountKey, true}}, 1, june2025},
      {"a text count", Value::Dict{{RatingState::execCountKey, "4"}}, 1, june2025},
      {"a count past the integers", Value::Dict{{RatingState::execCountKey, std::uint64_t{1} << 63}}, 1, june2025},
      {"the largest count stays", Value::Dict{{RatingState::execCountKey, std::numeric_limits<std::int64_t>::max()}},
       std::numeric_limits<std::int64_t>::max(), june2025},
      {"a real first launch", Value::Dict{{RatingState::firstLaunchTimeKey, earlier}}, 1, earlier},
      {"an integer first launch", Value::Dict{{RatingState::firstLaunchTimeKey, std::int64_t{1700000000}}}, 1,
       1700000000},
      {"a first launch of 0", Value::Dict{{RatingState::firstLaunchTimeKey, 0.0}}, 1, june2025},
      {"a Boolean first launch", Value::Dict{{RatingState::firstLaunchTimeKey, true}}, 1, june2025},
      {"a text first launch", Value::Dict{{RatingState::firstLaunchTimeKey, "1700000000"}}, 1, june2025},
      {"a first launch that is not a number", Value::Dict{{RatingState::firstLaunchTimeKey, nan}}, 1, june2025},
      {"an infinite first launch", Value::Dict{{RatingState::firstLaunchTimeKey, -infinity}}, 1, june2025},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Wipes the row before, so that a null row really starts from nothing.
    platform::UserDefaults::standard().removeObject(RatingState::defaultsKey);
    if (!row.stored.isNull()) store(row.stored);
    // The clock is never advanced in this test. Even the largest count, which exceeds 1000 and
    // makes a prompt due, is read before that prompt can reset it.
    QVAppRating::showIfNeeded(appID, 1000, 0, 0, 0);
    auto after = stored();
    ASSERT_TRUE(after && after->dict());
    EXPECT_EQ(after->find(RatingState::execCountKey)->integer().value_or(-1), row.count);
    EXPECT_EQ(after->find(RatingState::firstLaunchTimeKey)->doubleValue(), row.firstLaunch);
  }
}

TEST_F(AppRatingTest, ALastPromptInAnotherFormDoesNotHoldThePromptBack) {
  for (Value lastShow : {Value(true), Value("1748736000"), Value(std::numeric_limits<double>::quiet_NaN())}) {
    SCOPED_TRACE(lastShow.description());
    // The extra key checks that updates keep entries this code does not know, both when the launch
    // is counted and when the prompt is stored.
    store(Value::Dict{{RatingState::lastShowTimeKey, lastShow}, {"kept", "as it was"}});
    EXPECT_TRUE(launchPrompts(1));
    const auto after = stored();
    ASSERT_TRUE(after && after->find("kept"));
    EXPECT_EQ(*after->find("kept"), Value("as it was"));
  }
}

TEST_F(AppRatingTest, FromSystem15TheStoreAsksEarlierSystemsOpenTheWriteReviewPage) {
  struct Row {
    const char* system;
    bool store;
  };
  // Versions compare as numbers and not by last component: 26.1 counts as later than 15, 14.7.9 as
  // earlier.
  for (const Row& row : {Row{"15.0", true}, Row{"26.1", true}, Row{"14.6", false}, Row{"14.7.9", false}}) {
    SCOPED_TRACE(row.system);
    testsupport::useSystemVersion(root, row.system);
    // Both recorders keep the entries of earlier rows, so each row looks only at what it added.
    const std::size_t requestsBefore = reviews.requests().size();
    const std::size_t openedBefore = workspace.openedURLs().size();

    QVAppRating::showImmediately(appID);
    ASSERT_TRUE(launchPrompts(1));

    // Two prompts per row, one immediate and one from a counted launch, and both must take the
    // same channel.
    EXPECT_EQ(reviews.requests().size() - requestsBefore, row.store ? 2u : 0u);
    std::vector<std::string> opened;
    const auto urls = workspace.openedURLs();
    for (std::size_t i = openedBefore; i < urls.size(); ++i) opened.push_back(urls[i].absoluteString());
    EXPECT_EQ(opened, row.store ? std::vector<std::string>{} : std::vector<std::string>(2, writeReviewPage));
  }
}

TEST_F(AppRatingTest, AnIdentifierThatFormsNoAddressOpensNothing) {
  // An earlier system is needed to reach the path that builds an address; from 15 on the
  // identifier would not be put to that use.
  testsupport::useSystemVersion(root, "14.6");
  // The space keeps the text from forming a valid URL, so the request ends without opening
  // anything.
  QVAppRating::showImmediately("15 12");
  EXPECT_TRUE(workspace.openedURLs().empty());
}

}  // namespace
}  // namespace QVAppRating
