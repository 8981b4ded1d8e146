/*
 * Checks UserDefaults against property list files in ann's Preferences folder below a temporary
 * root. A UserDefaults object reads its own domain first and the global one after it, and keeps
 * changes in memory until synchronize merges them into the domain's file. The fixture's store and
 * stored go straight to the files, so they play the part of another process and show what was
 * really written. The order of store, construction and synchronize therefore matters in most
 * tests, because values already read stay as they are until the next synchronize.
 */
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::UserDefaults;
using platform::Value;

const std::string preferences = "/Users/ann/Library/Preferences/";

class UserDefaultsTest : public ::testing::Test {
 protected:
  // The entry carries the uid of the running process, which makes ann the current user and her
  // Preferences folder the one in use.
  UserDefaultsTest() { root.writeFile("/etc/passwd", "ann:x:" + std::to_string(getuid()) + ":20:Ann:/Users/ann:/bin/zsh\n"); }

  // What another process leaves in a domain's file.
  void store(const std::string& file, const Value::Dict& values) {
    std::filesystem::create_directories(root.host(preferences));
    // ASSERT leaves only this helper when it fails; the calling test goes on with the file missing
    // or incomplete.
    ASSERT_TRUE(platform::PropertyList::writeFile(root.host(preferences + file), Value(values),
                                                  platform::PropertyList::Format::XML));
  }
  // An absent or unreadable file gives an empty dictionary, so this cannot tell "no file" from "no
  // values".
  Value::Dict stored(const std::string& file) {
    auto plist = platform::PropertyList::readFile(root.host(preferences + file));
    return plist && plist->dict() ? *plist->dict() : Value::Dict{};
  }

  testsupport::TemporaryRoot root;
};

TEST_F(UserDefaultsTest, ReadsTheOwnDomainThenTheGlobalOne) {
  store("com.Tolvane.Voltmere.plist", {{"shared", "own"}, {"mine", 1}});
  store(".GlobalPreferences.plist", {{"shared", "global"}, {"AppleLanguages", Value::Array{"de"}}});
  UserDefaults defaults("com.Tolvane.Voltmere");
  EXPECT_EQ(defaults.object("shared"), Value("own"));
  EXPECT_EQ(defaults.object("mine"), Value(1));
  EXPECT_EQ(defaults.array("AppleLanguages"), Value::Array{"de"});
  EXPECT_EQ(defaults.object("none"), std::nullopt);

  // The removal takes effect in memory at once, without a synchronize, and concerns only the
  // object's own domain.
  defaults.removeObject("shared");
  EXPECT_EQ(defaults.object("shared"), Value("global")) << "removing the own value uncovers the global one";
}

TEST_F(UserDefaultsTest, TypedReadsCoerceAsThePlatformDoes) {
  // Numbers are read from the front of a string, past leading spaces: "42abc" gives 42 and "  -17"
  // gives -17. Reals are cut towards zero, so 3.9 gives 3, and 1e300 stops at the largest 64-bit
  // value. Integer reads answer 0 for a list or a missing key, while string, array and dictionary
  // reads answer nullopt for a kind they cannot convert.
  store("d.plist", {{"text", "42abc"}, {"spaced", "  -17"}, {"yes", "YES"}, {"true", "true"}, {"zeroOne", "01"},
                    {"no", "no"}, {"real", 3.9}, {"huge", 1e300}, {"flag", true}, {"number", 7},
                    {"list", Value::Array{1}}, {"dict", Value::Dict{{"a", 1}}}});
  UserDefaults defaults("d");
  EXPECT_EQ(defaults.integer("text"), 42);
  EXPECT_EQ(defaults.integer("spaced"), -17);
  EXPECT_EQ(defaults.integer("real"), 3);
  EXPECT_EQ(defaults.integer("huge"), INT64_MAX);
  EXPECT_EQ(defaults.integer("flag"), 1);
  EXPECT_EQ(defaults.integer("list"), 0);
  EXPECT_EQ(defaults.integer("none"), 0);
  EXPECT_TRUE(defaults.boolean("yes"));
  EXPECT_TRUE(defaults.boolean("true"));
  // The leading zero does not decide the matter; the 1 after it makes the text true.
  EXPECT_TRUE(defaults.boolean("zeroOne"));
  EXPECT_FALSE(defaults.boolean("no"));
  EXPECT_TRUE(defaults.boolean("number"));
  EXPECT_FALSE(defaults.boolean("none"));
  EXPECT_EQ(defaults.string("number"), "7");
  EXPECT_EQ(defaults.string("flag"), "1");
  EXPECT_EQ(defaults.string("list"), std::nullopt);
  EXPECT_EQ(defaults.dictionary("dict"), (Value::Dict{{"a", 1}}));
  EXPECT_EQ(defaults.dictionary("list"), std::nullopt);
  EXPECT_EQ(defaults.array("dict"), std::nullopt);
}

TEST_F(UserDefaultsTest, SynchronizeWritesOnlyChangesAndMergesThemIntoTheFile) {
  UserDefaults defaults("com.Tolvane.Voltmere");
  EXPECT_TRUE(defaults.synchronize());
  // Neither removing an absent key nor setting a null for one counts as a change, so the
  // synchronize below succeeds without creating a file.
  defaults.removeObject("never there");
  defaults.set("null", Value());
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_FALSE(std::filesystem::exists(root.host(preferences + "com.Tolvane.Voltmere.plist"))) << "nothing changed";

  defaults.set("limit", 80);
  EXPECT_EQ(defaults.object("limit"), Value(80)) << "visible before it is written";
  // Written after defaults last looked at the file, with a change already pending. Synchronize
  // must work from the file as it is now: "other" survives, "limit" is added, and the removal of
  // "gone" is applied although the key appeared behind the object's back.
  store("com.Tolvane.Voltmere.plist", {{"other", "from another process"}, {"gone", 1}});
  defaults.removeObject("gone");
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(stored("com.Tolvane.Voltmere.plist"), (Value::Dict{{"limit", 80}, {"other", "from another process"}}));

  // A second object has nothing pending, so the value it sees must have come from the file.
  UserDefaults reader("com.Tolvane.Voltmere");
  EXPECT_EQ(reader.integer("limit"), 80);
}

TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsNotReplacedAndTheChangesStayPending) {
  root.writeFile(preferences + "d.plist", "not a property list");
  UserDefaults defaults("d");
  defaults.set("a", 1);
  EXPECT_FALSE(defaults.synchronize());
  // Reads the raw text, since stored would show an unreadable file as an empty dictionary and hide
  // whether it had been replaced.
  std::ifstream file(root.host(preferences + "d.plist"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "not a property list");
  EXPECT_EQ(defaults.integer("a"), 1);
  std::filesystem::remove(root.host(preferences + "d.plist"));
  // No new set is made before this call, so the value written is the one the failed synchronize
  // kept pending.
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_EQ(stored("d.plist"), (Value::Dict{{"a", 1}}));
}

TEST_F(UserDefaultsTest, AValueWithoutAPropertyListFormIsRefusedAndTheOtherChangesAreWritten) {
  store("d.plist", {{"kept", "as it was"}});
  UserDefaults defaults("d");
  // The explicit length in the first value keeps the NUL, at which a plain literal would end. The
  // byte c3 in the last one opens a two-byte UTF-8 sequence that never finishes, and it sits
  // inside an array inside a dictionary, so the check has to go through containers to their
  // leaves.
  const Value refused[] = {
      Value(std::string("a\0b", 3)),        // a NUL
      Value(std::string("\xff")),            // not UTF-8
      Value(Value::Array{Value(nullptr)}),   // null inside, as a JSON reply holds it
      Value(Value::Dict{{"at", Value(Value::Array{Value("fine"), Value(std::string("\xc3"))})}}),
  };
  for (const auto& value : refused) {
    // A refused value must not act as a removal: the old value of "kept" remains, both in memory
    // and in the file.
    defaults.set("kept", value);
    defaults.set("bad", value);
  }
  defaults.set("limit", 80);
  EXPECT_EQ(defaults.object("kept"), Value("as it was")) << "the stored value stays";
  EXPECT_EQ(defaults.object("bad"), std::nullopt);
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(stored("d.plist"), (Value::Dict{{"kept", "as it was"}, {"limit", 80}}));
}

TEST_F(UserDefaultsTest, SynchronizeWithoutChangesReadsTheFilesAgain) {
  store("d.plist", {{"k", 1}});
  UserDefaults defaults("d");
  EXPECT_EQ(defaults.integer("k"), 1);
  // The file changes behind the object's back, and the next read must still give the old value.
  store("d.plist", {{"k", 2}});
  EXPECT_EQ(defaults.integer("k"), 1) << "kept until synchronized";
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_EQ(defaults.integer("k"), 2);
  EXPECT_EQ(defaults.persistentDomain("d"), (Value::Dict{{"k", 2}}));
  EXPECT_EQ(defaults.persistentDomain("absent"), std::nullopt);
}

TEST_F(UserDefaultsTest, ADomainNamesOneFileInPreferencesOnly) {
  // Taken as part of a path, "../escape" would lead out of Preferences to Library/escape.plist,
  // which is the file looked for at the end. Such a domain never synchronizes and has no
  // persistent domain.
  for (const char* domain : {"../escape", "a/b", "..", ""}) {
    UserDefaults defaults(domain);
    defaults.set("k", 1);
    EXPECT_FALSE(defaults.synchronize()) << domain;
    EXPECT_EQ(defaults.persistentDomain(domain), std::nullopt);
  }
  EXPECT_FALSE(std::filesystem::exists(root.host("/Users/ann/Library/escape.plist")));
  EXPECT_EQ(UserDefaults::pathOfDomain(UserDefaults::globalDomainName), preferences + ".GlobalPreferences.plist");
}

TEST_F(UserDefaultsTest, TheStandardDomainIsTheMainBundlesIdentifier) {
  {
    // The inner block ends this bundle's scope before the next one begins. The two expectations
    // together show that standard follows the main bundle of the moment.
    testsupport::ScopedMainBundle app(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
    EXPECT_EQ(UserDefaults::standard().domain(), "com.Tolvane.Voltmere");
  }
  // This bundle has no identifier, so the process name serves as the domain.
  testsupport::ScopedMainBundle anonymous(root, {}, "/Applications/Anonymous.app");
  EXPECT_EQ(UserDefaults::standard().domain(), platform::ProcessInfo::processInfo().processName());
}

}  // namespace
