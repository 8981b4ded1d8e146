#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/coregraphics/CGWindowList.h"
#include "platform/foundation/PrivacyFacts.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/GeometryPrinting.h"
#include "tests/support/PrivacyGrants.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// Builds one entry in the file's own keys, which differ from the keys of the listing. Without a
// name the key is left out altogether, not stored as empty.
Value window(std::int64_t pid, std::int64_t layer, std::optional<std::string> name, bool onscreen) {
  Value::Dict entry{{"pid", pid},
                    {"layer", layer},
                    {"bounds", Value::Dict{{"X", 10}, {"Y", 20}, {"Width", 300}, {"Height", 200}}},
                    {"onscreen", onscreen}};
  if (name) entry["name"] = *name;
  return entry;
}

class WindowListTest : public ::testing::Test {
 protected:
  void writeList(const Value& list) const { testsupport::writePropertyList(root_, windowServerListPath, list); }
  // Reduces a listing to its owners' pids, in order, which is enough to tell which windows passed
  // a filter. Each listed entry must have an integer pid, as those from window() do, because the
  // lookup is dereferenced unchecked.
  std::vector<std::int64_t> listedPids(CGWindowListOption option, CGWindowID relativeTo = kCGNullWindowID) const {
    std::vector<std::int64_t> pids;
    auto list = CGWindowListCopyWindowInfo(option, relativeTo);
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded
    // here and the next line returns early.
    EXPECT_TRUE(list.has_value());
    if (!list) return pids;
    for (const auto& entry : *list) pids.push_back(entry.find(kCGWindowOwnerPID)->longLongValue());
    return pids;
  }

  testsupport::TemporaryRoot root_;
};

TEST_F(WindowListTest, ListsOtherProcessesWindowsFrontToBackWithTheSystemsKeys) {
  writeList(Value::Array{window(1, 0, "Inbox", true), window(2, 25, std::nullopt, false)});
  auto list = CGWindowListCopyWindowInfo(kCGWindowListOptionAll, kCGNullWindowID);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  const Value& first = (*list)[0];
  // Window numbers come from the position in the file, not from the pid: the first entry is 1001
  // and the second 1002.
  EXPECT_EQ(*first.find(kCGWindowNumber), Value(1001));
  EXPECT_EQ(*first.find(kCGWindowOwnerPID), Value(1));
  EXPECT_EQ(*first.find(kCGWindowLayer), Value(0));
  EXPECT_EQ(*first.find(kCGWindowIsOnscreen), Value(true));
  EXPECT_EQ(*first.find(kCGWindowBounds),
            Value(Value::Dict{{"X", 10.0}, {"Y", 20.0}, {"Width", 300.0}, {"Height", 200.0}}));
  // The owner's name is given even though no screen recording grant has been made; only the
  // window's own name is held back.
  EXPECT_TRUE(first.find(kCGWindowOwnerName)->string());
  EXPECT_EQ(*(*list)[1].find(kCGWindowNumber), Value(1002));
}

TEST_F(WindowListTest, OtherProcessesNamesShowOnlyWithScreenRecording) {
  writeList(Value::Array{window(1, 0, "Inbox", true)});
  // Makes a new listing on each call, so every expectation below sees the grant as it stands at
  // that moment. It needs a list with at least one window.
  auto named = []() -> std::optional<Value> {
    auto list = CGWindowListCopyWindowInfo(kCGWindowListOptionAll, kCGNullWindowID);
    const Value* name = list->front().find(kCGWindowName);
    return name ? std::optional<Value>(*name) : std::nullopt;
  };
  // No decision has been stored yet, and that counts the same as a refusal.
  EXPECT_EQ(named(), std::nullopt);
  testsupport::setPrivacyGrant(root_, kTCCServiceScreenCapture, true);
  EXPECT_EQ(named(), Value("Inbox"));
  testsupport::setPrivacyGrant(root_, kTCCServiceScreenCapture, false);
  EXPECT_EQ(named(), std::nullopt) << "a revocation counts at the next listing";
}

TEST_F(WindowListTest, OptionsFilterDesktopElementsOffscreenWindowsAndRelativeOnes) {
  // Five windows, front to back, numbered 1001 to 1005 with pids 1 to 5. The desktop and icon
  // layers are pids 2 and 4, and pid 3 is the one off screen.
  writeList(Value::Array{window(1, 0, "a", true), window(2, kCGDesktopWindowLevel, "desktop", true),
                         window(3, 0, "b", false), window(4, kCGDesktopIconWindowLevel, "icons", true),
                         window(5, 0, "c", true)});
  EXPECT_EQ(listedPids(kCGWindowListOptionAll), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(listedPids(kCGWindowListExcludeDesktopElements), (std::vector<std::int64_t>{1, 3, 5}));
  // Options combine: the desktop exclusion drops 2 and 4, and the on-screen option drops 3 as
  // well.
  EXPECT_EQ(listedPids(kCGWindowListOptionOnScreenOnly | kCGWindowListExcludeDesktopElements),
            (std::vector<std::int64_t>{1, 5}));
  // Window 1003 is the off-screen one of pid 3, yet it still serves as the reference point: 1 and
  // 2 lie in front of it, 4 and 5 behind, and it belongs to neither side.
  EXPECT_EQ(listedPids(kCGWindowListOptionOnScreenAboveWindow, 1003), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(listedPids(kCGWindowListOptionOnScreenBelowWindow, 1003), (std::vector<std::int64_t>{4, 5}));
  // Asking for the window itself returns it although it is off screen.
  EXPECT_EQ(listedPids(kCGWindowListOptionIncludingWindow, 1003), (std::vector<std::int64_t>{3}));
}

TEST_F(WindowListTest, AFileThatIsNoArrayOfDictionariesGivesNoList) {
  // A missing file gives a list, whereas a file that cannot be understood gives none. Callers can
  // so tell "no windows" from "not readable".
  EXPECT_TRUE(CGWindowListCopyWindowInfo(kCGWindowListOptionAll, kCGNullWindowID)) << "no file: no other windows";
  // Wrong at the top, wrong inside the array, and wrong at the top again with a plain string.
  for (const Value& content : {Value(Value::Dict{}), Value(Value::Array{Value(1)}), Value("windows")}) {
    writeList(content);
    EXPECT_FALSE(CGWindowListCopyWindowInfo(kCGWindowListOptionAll, kCGNullWindowID)) << content;
  }
  root_.writeFile(windowServerListPath, "not a property list");
  EXPECT_FALSE(CGWindowListCopyWindowInfo(kCGWindowListOptionAll, kCGNullWindowID));
  // The unreadable file makes the image fail as well, not only the listing.
  EXPECT_FALSE(CGWindowListCreateImage(CGRectMake(0, 0, 1, 1), kCGWindowListOptionOnScreenOnly, kCGNullWindowID,
                                       kCGWindowImageDefault));
}

TEST_F(WindowListTest, EntriesOfTheWrongTypesAreLeftOutOfTheirWindow) {
  // Every value has a type its key does not accept: text for the pid, a number for the name, a
  // fraction for the layer and text for the bounds. The window stays listed without those keys,
  // and the absent on-screen mark reads as false.
  writeList(Value::Array{Value(Value::Dict{{"pid", "one"}, {"name", 7}, {"layer", 1.5}, {"bounds", "wide"}})});
  // With the grant in place, a missing name can only come from its wrong type and not from the
  // privacy rule.
  testsupport::setPrivacyGrant(root_, kTCCServiceScreenCapture, true);
  auto list = CGWindowListCopyWindowInfo(kCGWindowListOptionAll, kCGNullWindowID);
  ASSERT_TRUE(list);
  const Value& only = list->front();
  EXPECT_EQ(only.find(kCGWindowOwnerPID), nullptr);
  EXPECT_EQ(only.find(kCGWindowName), nullptr);
  EXPECT_EQ(only.find(kCGWindowLayer), nullptr);
  EXPECT_EQ(only.find(kCGWindowBounds), nullptr);
  EXPECT_EQ(*only.find(kCGWindowIsOnscreen), Value(false));
}

TEST_F(WindowListTest, AScreenImageIsRecordedAndListsTheClientAsAskingOnce) {
  testsupport::setPrivacyGrant(root_, kTCCServiceAccessibility, false);  // the privacy database is there
  // The record of requests is not tied to this fixture, so the test compares with the count before
  // its own call rather than with 1.
  const auto before = CGWindowListImageRequests().size();
  auto image = CGWindowListCreateImage(CGRectMake(0, 0, 1, 1), kCGWindowListOptionOnScreenOnly, kCGNullWindowID,
                                       kCGWindowImageDefault);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 1);
  EXPECT_EQ(image->pixelAt(0, 0), CGPixel{}) << "others' windows are blank";
  auto requests = CGWindowListImageRequests();
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_EQ(requests.back(), CGRectMake(0, 0, 1, 1));

  auto facts = PropertyList::readFile(root_.host(privacyFactsPath));
  ASSERT_TRUE(facts);
  // Asking for an image adds the client under screen recording with false: listed as having asked,
  // not as allowed.
  const Value* listed = facts->find(kTCCServiceScreenCapture)->find(privacyClientName());
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(*listed, Value(false));

  testsupport::setPrivacyGrant(root_, kTCCServiceScreenCapture, true);
  // If each request wrote its false entry again, this one would undo the grant just made.
  CGWindowListCreateImage(CGRectMake(0, 0, 1, 1), kCGWindowListOptionOnScreenOnly, kCGNullWindowID,
                          kCGWindowImageDefault);
  EXPECT_TRUE(isPrivacyServiceGranted(kTCCServiceScreenCapture)) << "a later request leaves the user's choice";
}

TEST_F(WindowListTest, AScreenImageTakesTheStandardRectangleAndRefusesOneWithoutASize) {
  auto widthOf = [](CGRect bounds) {
    auto image = CGWindowListCreateImage(bounds, kCGWindowListOptionOnScreenOnly, kCGNullWindowID, kCGWindowImageDefault);
    return image ? image->width() : 0;
  };
  EXPECT_EQ(widthOf(CGRectMake(10, 10, -5, -5)), 5);
  EXPECT_EQ(widthOf(CGRectMake(10, 10, NAN, 5)), 0);
  EXPECT_EQ(widthOf(CGRectMake(10, 10, 1e12, 5)), 0);
  EXPECT_EQ(widthOf(CGRectMake(NAN, 10, 5, 5)), 0);
  EXPECT_EQ(widthOf(CGRectMake(0, 0, 0, 5)), 0);
}

TEST_F(WindowListTest, WithoutAPrivacyDatabaseFolderNothingIsListed) {
  // No grant is set in this test, so nothing has created the database folder. The image still
  // succeeds, and the request must not create the folder as a side effect.
  ASSERT_TRUE(CGWindowListCreateImage(CGRectMake(0, 0, 1, 1), kCGWindowListOptionOnScreenOnly, kCGNullWindowID,
                                      kCGWindowImageDefault));
  EXPECT_FALSE(std::filesystem::exists(root_.host("/Library/Application Support/com.apple.TCC")));
}

}  // namespace
}  // namespace platform
