// UserDefaults: named suites, the typed reads of numbers, data and URLs, and URLs stored as
// the platform stores them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// A platform path; it goes through root.host before the real disk is touched.
const std::string preferences = "/Users/ann/Library/Preferences/";

// Gives each test an empty root, one user and a main bundle, so that preference files land in that
// user's home and standard() has a known domain.
class UserDefaultsSuiteTest : public ::testing::Test {
 protected:
  UserDefaultsSuiteTest() {
    // The entry carries the uid of the process running the tests, so looking up the current user
    // yields "ann" and the home /Users/ann on whatever machine this runs.
    root.writeFile("/etc/passwd", "ann:x:" + std::to_string(getuid()) + ":20:Ann:/Users/ann:/bin/zsh\n");
  }

  // Must stay declared before app, which is built from it: members are constructed in this order
  // and destroyed in reverse, so the root outlives the bundle.
  testsupport::TemporaryRoot root;
  testsupport::ScopedMainBundle app{root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}}};
};

TEST_F(UserDefaultsSuiteTest, SuitesAreTheirOwnDomainsAndSomeNamesAreRefused) {
  // Refused are the main bundle's own identifier, the global domain, the empty name, and names
  // that would not be a single file name.
  for (const char* refused : {"com.Tolvane.Voltmere", "NSGlobalDomain", "", "a/b", ".."})
    EXPECT_EQ(UserDefaults::suite(refused), nullptr) << refused;

  auto suite = UserDefaults::suite("group.com.Tolvane.shared");
  ASSERT_NE(suite, nullptr);
  // Both objects are alive during the comparison, so different pointers really mean different
  // objects.
  EXPECT_NE(UserDefaults::suite("group.com.Tolvane.shared"), suite) << "a new object each time";
  suite->set("limit", 80);
  ASSERT_TRUE(suite->synchronize());
  EXPECT_TRUE(std::filesystem::exists(root.host(preferences + "group.com.Tolvane.shared.plist")));
  // The suite's value must not leak into the standard domain, which has a file of its own.
  EXPECT_EQ(UserDefaults::standard().object("limit"), std::nullopt);

  // The constructor accepts the global domain name that suite() refuses, which is how the test can
  // write there.
  UserDefaults global(UserDefaults::globalDomainName);
  global.set("AppleLocale", "de_DE");
  ASSERT_TRUE(global.synchronize());
  // Uses a new suite object, so the value comes from what was just written. The suite has no
  // AppleLocale itself and falls through to the global domain.
  EXPECT_EQ(UserDefaults::suite("group.com.Tolvane.shared")->string("AppleLocale"), "de_DE")
      << "then the global domain";
}

TEST_F(UserDefaultsSuiteTest, NumbersDataAndTextsReadAsThePlatformReadsThem) {
  UserDefaults defaults("d");
  const Value::Dict values = {{"real", 2.5},          {"integer", 7},           {"flag", true},
                              {"text", " 3.5abc"},    {"exponent", "-2e3"},     {"tooBig", "1e999"},
                              {"tooSmall", "1e-999"}, {"word", "abc"},          {"huge", 1e300},
                              {"bytes", Bytes{1, 2}}, {"list", Value::Array{1}}};
  // Nothing is synchronized in this test, so the reads below are answered from values set in
  // memory.
  for (const auto& [key, value] : values) defaults.set(key, value);
  struct Case {
    const char* key;
    double number;
  };
  // Text is read as far as it forms a number: " 3.5abc" skips the space and stops at "a", giving
  // 3.5, and "-2e3" gives -2000. An underflowing "1e-999" gives 0, as do text without a number,
  // containers, data and absent keys.
  const Case cases[] = {{"real", 2.5},   {"integer", 7}, {"flag", 1}, {"text", 3.5}, {"exponent", -2000},
                        {"tooSmall", 0}, {"word", 0},    {"list", 0}, {"bytes", 0},  {"none", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(defaults.doubleValue(c.key), c.number) << c.key;
    EXPECT_EQ(defaults.floatValue(c.key), static_cast<float>(c.number)) << c.key;
  }
  // Overflow in text becomes infinity instead of 0 or the largest double.
  EXPECT_TRUE(std::isinf(defaults.doubleValue("tooBig")));
  // 1e300 fits a double but not a float, whose largest value is about 3.4e38.
  EXPECT_TRUE(std::isinf(defaults.floatValue("huge"))) << "past the float range";
  EXPECT_EQ(defaults.data("bytes"), (Bytes{1, 2}));
  // Text is not converted to bytes; data() answers for stored data alone.
  EXPECT_EQ(defaults.data("text"), std::nullopt);
}

TEST_F(UserDefaultsSuiteTest, URLsAreStoredAsKeyedArchivesAndPathsReadAsFileURLs) {
  UserDefaults defaults("d");
  defaults.setURL("folder", URL::fileURLWithPath("/Users/ann/My Files", true));
  defaults.setURL("site", URL::fromString("https://example.com/a?b=1#c"));
  defaults.set("path", "~/Documents");
  defaults.set("number", 3);
  ASSERT_TRUE(defaults.synchronize());

  // Reads the file directly, bypassing UserDefaults, to check the stored form itself and not just
  // that a write can be read back.
  auto stored = PropertyList::readFile(root.host(preferences + "d.plist"));
  ASSERT_TRUE(stored && stored->dict());
  const Value* archive = stored->find("folder");
  ASSERT_TRUE(archive && archive->data()) << "kept as data";
  // The first eight bytes are the header of a binary property list, so the archive is binary
  // whatever format the surrounding file has.
  EXPECT_EQ(std::string(archive->data()->begin(), archive->data()->begin() + 8), "bplist00");
  // The space is percent-encoded, and the final slash records that the URL was made as a
  // directory.
  EXPECT_EQ(KeyedArchiver::unarchivedURL(*archive->data())->absoluteString(), "file:///Users/ann/My%20Files/");

  // A second object holds none of the first one's memory, so these reads depend on the file.
  UserDefaults reader("d");
  EXPECT_EQ(reader.url("folder")->path(), "/Users/ann/My Files");
  EXPECT_TRUE(reader.url("folder")->isFileURL());
  EXPECT_EQ(reader.url("site")->absoluteString(), "https://example.com/a?b=1#c");
  // A plain string is taken as a file path, with "~" expanded to the home from the passwd entry.
  EXPECT_EQ(reader.url("path")->path(), "/Users/ann/Documents");
  // A number is neither an archive nor a path, so it reads as no URL, just like an absent key.
  EXPECT_EQ(reader.url("number"), std::nullopt);
  EXPECT_EQ(reader.url("none"), std::nullopt);
  // Setting no URL removes the key.
  reader.setURL("site", std::nullopt);
  EXPECT_EQ(reader.object("site"), std::nullopt);
}

TEST(KeyedArchiverTest, ReadsOnlyAnArchivedURL) {
  const Bytes archive = KeyedArchiver::archivedURL(*URL::fromString("voltmere://open"));
  EXPECT_EQ(KeyedArchiver::unarchivedURL(archive)->absoluteString(), "voltmere://open");
  // A valid property list that names the archiver but holds no archived URL; recognizing that one
  // key must not be enough.
  auto plainList =
      PropertyList::serialize(Value(Value::Dict{{"$archiver", "NSKeyedArchiver"}}), PropertyList::Format::Binary);
  EXPECT_EQ(KeyedArchiver::unarchivedURL(*plainList), std::nullopt);
  EXPECT_EQ(KeyedArchiver::unarchivedURL(Bytes{}), std::nullopt);
  // The first half of a good archive. Truncated input must give no URL rather than a partial one.
  Bytes cut(archive.begin(), archive.begin() + static_cast<long>(archive.size() / 2));
  EXPECT_EQ(KeyedArchiver::unarchivedURL(cut), std::nullopt);
}

}  // namespace
}  // namespace platform
