/*
 * Runs one set of reads and writes against the three method families of QVUserDefaults: the
 * standard defaults, the current suite and a suite named in the call. A Family wraps each of them
 * in the same functions, so one test body covers them all. Results are checked twice, through the
 * object and in the property list file it leaves under a temporary root. A suite has to be opened
 * by prepare() before its family can store anything. Further tests follow how suites are opened,
 * cached, replaced and removed, and that the shared object is a single one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "Sources/QVUserDefaults/QVUserDefaults.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace QVUserDefaults {
namespace {

// Lies below the temporary root; the home directory in it has to agree with the one in the passwd
// entry the fixture writes.
const std::string preferences = "/Users/ann/Library/Preferences/";

// One of the three families, seen through the same operations.
struct Family {
  std::string name;
  std::string domain;  // whose file the family writes
  // Run once on a fresh QVUserDefaults before the other operations. The two suite families open
  // their suite here; without that their writes are dropped.
  std::function<void(QVUserDefaults&)> prepare;
  std::function<void(QVUserDefaults&, const Value&, const std::string&)> setObject;
  std::function<std::optional<Value>(QVUserDefaults&, const std::string&)> object;
  std::function<void(QVUserDefaults&, const std::string&)> removeObject;
  std::function<std::optional<std::string>(QVUserDefaults&, const std::string&)> string;
  std::function<std::optional<Value::Array>(QVUserDefaults&, const std::string&)> array;
  std::function<std::optional<Value::Dict>(QVUserDefaults&, const std::string&)> dictionary;
  std::function<std::optional<Bytes>(QVUserDefaults&, const std::string&)> data;
  std::function<void(QVUserDefaults&, std::int64_t, const std::string&)> setInteger;
  std::function<std::int64_t(QVUserDefaults&, const std::string&)> integer;
  std::function<void(QVUserDefaults&, float, const std::string&)> setFloat;
  std::function<float(QVUserDefaults&, const std::string&)> floatValue;
  std::function<void(QVUserDefaults&, double, const std::string&)> setDouble;
  std::function<double(QVUserDefaults&, const std::string&)> doubleValue;
  std::function<void(QVUserDefaults&, bool, const std::string&)> setBool;
  std::function<bool(QVUserDefaults&, const std::string&)> boolean;
  std::function<void(QVUserDefaults&, const std::optional<URL>&, const std::string&)> setURL;
  std::function<std::optional<URL>(QVUserDefaults&, const std::string&)> url;
  std::function<void(QVUserDefaults&, const Value::Dict&)> setObjects;
};

using D = QVUserDefaults;
using K = const std::string&;

// These calls name no suite, so they land in the file named after the bundle identifier that the
// fixture's main bundle declares.
Family standardFamily() {
  // Entries are matched to the members of Family by position, so their order must follow the
  // struct. Swapped float and double readers would still compile and convert silently.
  return {"standard",
          "com.Tolvane.Voltmere",
          [](D&) {},
          [](D& d, const Value& v, K k) { d.setObject(v, k); },
          [](D& d, K k) { return d.object(k); },
          [](D& d, K k) { d.removeObject(k); },
          [](D& d, K k) { return d.string(k); },
          [](D& d, K k) { return d.array(k); },
          [](D& d, K k) { return d.dictionary(k); },
          [](D& d, K k) { return d.data(k); },
          [](D& d, std::int64_t v, K k) { d.setInteger(v, k); },
          [](D& d, K k) { return d.integer(k); },
          [](D& d, float v, K k) { d.setFloat(v, k); },
          [](D& d, K k) { return d.floatValue(k); },
          [](D& d, double v, K k) { d.setDouble(v, k); },
          [](D& d, K k) { return d.doubleValue(k); },
          [](D& d, bool v, K k) { d.setBool(v, k); },
          [](D& d, K k) { return d.boolean(k); },
          [](D& d, const std::optional<URL>& u, K k) { d.setURL(u, k); },
          [](D& d, K k) { return d.url(k); },
          [](D& d, const Value::Dict& v) { d.setObjectsWithKeys(v); }};
}

// Here prepare alone knows the suite: the other operations go to whichever suite is current in the
// object, so a later setGroupName() would redirect them. The name is captured by value because
// families() passes a temporary.
Family currentSuiteFamily(const std::string& suite) {
  return {"current suite",
          suite,
          [suite](D& d) { d.setGroupName(suite); },
          [](D& d, const Value& v, K k) { d.setObjectForGroupKey(v, k); },
          [](D& d, K k) { return d.objectForGroupKey(k); },
          [](D& d, K k) { d.removeObjectForGroupKey(k); },
          [](D& d, K k) { return d.stringForGroupKey(k); },
          [](D& d, K k) { return d.arrayForGroupKey(k); },
          [](D& d, K k) { return d.dictionaryForGroupKey(k); },
          [](D& d, K k) { return d.dataForGroupKey(k); },
          [](D& d, std::int64_t v, K k) { d.setIntegerForGroupKey(v, k); },
          [](D& d, K k) { return d.integerForGroupKey(k); },
          [](D& d, float v, K k) { d.setFloatForGroupKey(v, k); },
          [](D& d, K k) { return d.floatForGroupKey(k); },
          [](D& d, double v, K k) { d.setDoubleForGroupKey(v, k); },
          [](D& d, K k) { return d.doubleForGroupKey(k); },
          [](D& d, bool v, K k) { d.setBoolForGroupKey(v, k); },
          [](D& d, K k) { return d.boolForGroupKey(k); },
          [](D& d, const std::optional<URL>& u, K k) { d.setURLForGroupKey(u, k); },
          [](D& d, K k) { return d.urlForGroupKey(k); },
          [](D& d, const Value::Dict& v) { d.setObjectsWithGroupKeys(v); }};
}

// Unlike the current-suite family, each operation passes the suite name itself and so depends on
// addGroup() having opened that name. The name goes between value and key, except in
// setObjectsWithKeys(), which takes it last.
Family namedSuiteFamily(const std::string& g) {
  return {"named suite",
          g,
          [g](D& d) { d.addGroup(g); },
          [g](D& d, const Value& v, K k) { d.setObject(v, g, k); },
          [g](D& d, K k) { return d.object(g, k); },
          [g](D& d, K k) { d.removeObject(g, k); },
          [g](D& d, K k) { return d.string(g, k); },
          [g](D& d, K k) { return d.array(g, k); },
          [g](D& d, K k) { return d.dictionary(g, k); },
          [g](D& d, K k) { return d.data(g, k); },
          [g](D& d, std::int64_t v, K k) { d.setInteger(v, g, k); },
          [g](D& d, K k) { return d.integer(g, k); },
          [g](D& d, float v, K k) { d.setFloat(v, g, k); },
          [g](D& d, K k) { return d.floatValue(g, k); },
          [g](D& d, double v, K k) { d.setDouble(v, g, k); },
          [g](D& d, K k) { return d.doubleValue(g, k); },
          [g](D& d, bool v, K k) { d.setBool(v, g, k); },
          [g](D& d, K k) { return d.boolean(g, k); },
          [g](D& d, const std::optional<URL>& u, K k) { d.setURL(u, g, k); },
          [g](D& d, K k) { return d.url(g, k); },
          [g](D& d, const Value::Dict& v) { d.setObjectsWithKeys(v, g); }};
}

// The three domains differ, so one family's keys cannot show up in another's file and the counts
// of stored keys hold for each.
std::vector<Family> families() {
  return {standardFamily(), currentSuiteFamily("group.com.Tolvane.current"),
          namedSuiteFamily("group.com.Tolvane.named")};
}

// A test gets its own root and main bundle, so no preferences file exists until the test writes
// one.
class QVUserDefaultsTest : public ::testing::Test {
 protected:
  QVUserDefaultsTest() {
    // The entry bears the user id of the running process, so that a lookup by that id finds
    // /Users/ann as home and the files land under the preferences path above.
    root.writeFile("/etc/passwd", "ann:x:" + std::to_string(getuid()) + ":20:Ann:/Users/ann:/bin/zsh\n");
  }

  // What the domain's file holds now, as another process would read it.
  Value::Dict onDisk(const std::string& domain) const {
    // Reading the file past the defaults object shows whether a write reached the disk, which a
    // value still held in memory would hide.
    auto plist = platform::PropertyList::readFile(root.host(preferences + domain + ".plist"));
    // A file that is missing, unreadable or without a dictionary at its root counts as empty; at()
    // on the result then throws for an absent key.
    return plist && plist->dict() ? *plist->dict() : Value::Dict{};
  }
  // Needed beside onDisk(), which gives the same empty result for no file and for an empty one.
  bool hasFile(const std::string& domain) const {
    return std::filesystem::exists(root.host(preferences + domain + ".plist"));
  }

  // The order matters: app is built from root, so root must be declared first and is destroyed
  // last.
  testsupport::TemporaryRoot root;
  testsupport::ScopedMainBundle app{root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}}};
};

TEST_F(QVUserDefaultsTest, EveryFamilyWritesTypedValuesThroughAtOnce) {
  for (const Family& family : families()) {
    SCOPED_TRACE(family.name);
    QVUserDefaults defaults;
    family.prepare(defaults);
    family.setObject(defaults, Value("text"), "string");
    family.setObject(defaults, Value(Value::Array{1, "two"}), "array");
    family.setObject(defaults, Value(Value::Dict{{"a", 1}}), "dictionary");
    family.setObject(defaults, Value(Bytes{1, 2, 3}), "data");
    family.setInteger(defaults, -42, "integer");
    family.setFloat(defaults, 0.1f, "float");
    family.setDouble(defaults, 2.5, "double");
    family.setBool(defaults, true, "bool");
    // The argument true marks the path as a directory, which is why the address read back below
    // ends in a slash.
    family.setURL(defaults, URL::fileURLWithPath("/Users/ann/Documents", true), "url");

    const Value::Dict stored = onDisk(family.domain);
    EXPECT_EQ(stored.size(), 9u) << "each write is synchronised at once";
    EXPECT_EQ(stored.at("integer"), Value(-42));
    EXPECT_EQ(stored.at("bool"), Value(true));

    EXPECT_EQ(family.string(defaults, "string"), "text");
    EXPECT_EQ(family.array(defaults, "array"), (Value::Array{1, "two"}));
    EXPECT_EQ(family.dictionary(defaults, "dictionary"), (Value::Dict{{"a", 1}}));
    EXPECT_EQ(family.data(defaults, "data"), (Bytes{1, 2, 3}));
    EXPECT_EQ(family.integer(defaults, "integer"), -42);
    EXPECT_EQ(family.floatValue(defaults, "float"), 0.1f);
    EXPECT_EQ(family.doubleValue(defaults, "double"), 2.5);
    EXPECT_TRUE(family.boolean(defaults, "bool"));
    EXPECT_EQ(family.url(defaults, "url")->absoluteString(), "file:///Users/ann/Documents/");
    EXPECT_EQ(family.object(defaults, "integer"), Value(-42));
    // The platform's coercions: a text reads as a number, a number as a text.
    EXPECT_EQ(family.integer(defaults, "string"), 0);
    EXPECT_EQ(family.string(defaults, "integer"), "-42");

    // A missing number reads as 0 and so looks like a stored 0; the readers that return an
    // optional tell the two apart.
    EXPECT_EQ(family.integer(defaults, "missing"), 0);
    EXPECT_FALSE(family.boolean(defaults, "missing"));
    EXPECT_EQ(family.floatValue(defaults, "missing"), 0.0f);
    EXPECT_EQ(family.string(defaults, "missing"), std::nullopt);
    EXPECT_EQ(family.url(defaults, "missing"), std::nullopt);

    family.setObject(defaults, Value(), "string");
    family.removeObject(defaults, "array");
    family.setURL(defaults, std::nullopt, "url");
    // Nine keys less string, array and url leaves six: an empty Value, removeObject and an absent
    // URL come to the same result.
    EXPECT_EQ(onDisk(family.domain).size(), 6u) << "none removes the key";
    EXPECT_EQ(family.string(defaults, "string"), std::nullopt);

    family.setObjects(defaults, {{"x", 1}, {"y", "two"}});
    EXPECT_EQ(onDisk(family.domain).at("y"), Value("two"));
  }
}

TEST_F(QVUserDefaultsTest, WithoutItsSuiteAFamilyChangesNothingAndReadsNothing) {
  // The standard family is left out, as it needs no suite to be opened.
  for (const Family& family : {currentSuiteFamily("group.never.set"), namedSuiteFamily("group.never.added")}) {
    SCOPED_TRACE(family.name);
    QVUserDefaults defaults;  // prepare() is not called
    family.setInteger(defaults, 5, "integer");
    family.setObjects(defaults, {{"x", 1}});
    EXPECT_FALSE(hasFile(family.domain));
    EXPECT_EQ(family.integer(defaults, "integer"), 0);
    EXPECT_EQ(family.object(defaults, "x"), std::nullopt);
  }
  QVUserDefaults defaults;
  defaults.setGroupName("group.other");  // a current suite does not open a named one of another name
  defaults.setInteger(5, "group.never.added", "integer");
  EXPECT_FALSE(hasFile("group.never.added"));
}

TEST_F(QVUserDefaultsTest, SuiteManagement) {
  QVUserDefaults defaults;
  EXPECT_EQ(defaults.groupDefaults(), nullptr);

  defaults.setGroupName("group.a");
  auto first = defaults.groupDefaults();
  ASSERT_NE(first, nullptr);
  defaults.setGroupName("");
  EXPECT_EQ(defaults.groupDefaults(), first) << "an empty name keeps the current suite";

  // setGroupName() opens a new object even for the name already current and puts it in the cache
  // in place of the old one, whereas addGroup() below returns the cached one.
  defaults.setGroupName("group.a");
  EXPECT_NE(defaults.groupDefaults(), first) << "opened afresh";
  EXPECT_EQ(defaults.groupDefaults("group.a"), defaults.groupDefaults()) << "one cache entry, the latest suite";

  EXPECT_EQ(defaults.addGroup("group.b"), defaults.addGroup("group.b"));
  EXPECT_EQ(defaults.addGroup("group.a"), defaults.groupDefaults()) << "a cached suite is not opened again";
  // The global domain and the application's own bundle identifier are not valid suite names on the
  // platform; the identifier is the one the fixture declares.
  for (const char* refused : {"", "NSGlobalDomain", "com.Tolvane.Voltmere"})
    EXPECT_EQ(defaults.addGroup(refused), nullptr) << refused;

  defaults.removeGroup("group.b");
  EXPECT_EQ(defaults.groupDefaults("group.b"), nullptr);
  EXPECT_NE(defaults.groupDefaults(), nullptr) << "another name leaves the current suite";
  // group.a is still current here, so this drops it both as the current suite and as a cache
  // entry.
  defaults.removeGroup("group.a");
  EXPECT_EQ(defaults.groupDefaults(), nullptr) << "removing the current suite's name clears it";
  EXPECT_EQ(defaults.groupDefaults("group.a"), nullptr);

  // A refused name clears the current suite, whereas the empty name above kept it. group.c is set
  // first so that there is something to clear.
  defaults.setGroupName("group.c");
  defaults.setGroupName("com.Tolvane.Voltmere");
  EXPECT_EQ(defaults.groupDefaults(), nullptr) << "refused: no current suite";
  EXPECT_EQ(defaults.groupDefaults("com.Tolvane.Voltmere"), nullptr);
  EXPECT_NE(defaults.groupDefaults("group.c"), nullptr) << "other entries stay";
  // With no current suite the write is dropped. The file checked is that of the standard defaults,
  // so this also shows that the value is not diverted there.
  defaults.setIntegerForGroupKey(1, "k");
  EXPECT_FALSE(hasFile("com.Tolvane.Voltmere"));
}

TEST_F(QVUserDefaultsTest, TheSharedObjectIsOne) {
  EXPECT_EQ(&QVUserDefaults::shared(), &QVUserDefaults::shared());
  // Addresses are compared: the wrapper hands out the platform's own standard object and not a
  // copy, so a value set through one is seen through the other.
  EXPECT_EQ(&QVUserDefaults::shared().userDefaults(), &platform::UserDefaults::standard());
}

}  // namespace
}  // namespace QVUserDefaults
