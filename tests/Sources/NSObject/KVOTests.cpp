/*
 * Checks property observation on a small class hierarchy whose properties are declared in the
 * platform's registry. Setters wrap each change so that observers see the value before and after,
 * and the fixture's handler records each report. Switching observation on registers the object for
 * the declared properties, and a comparison of old and new values decides which changes are
 * reported.
 */
#include "Sources/NSObject/KVO.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/PropertyRegistry.h"

namespace NSObject {
namespace {

using platform::KeyValueObserving;
using platform::Value;

struct Parent : KVO {
  long long level = 0;
};

struct Child : Parent {
  std::optional<std::string> name;
  Value::Array items;

  void setName(std::optional<std::string> value) {
    // The assignment runs inside changeValue, which needs the old value before it and the new one
    // after it. A plain assignment to the field would go unnoticed.
    KeyValueObserving::changeValue(*this, "name", [&] { name = std::move(value); });
  }
  void setItems(Value::Array value) {
    KeyValueObserving::changeValue(*this, "items", [&] { items = std::move(value); });
  }
};

// Runs as a static initialiser, before the tests. The && declares Parent before Child, which names
// it as its base. The properties without a setter here change through Child's own methods, while
// "level" can be set by key.
const bool declared =
    platform::PropertyRegistry::shared().declare<Parent, KVO>({
        {"level", [](const Parent& p) { return Value(p.level); }, [](Parent& p, const Value& v) { p.level = v.longLongValue(); }},
    }) &&
    platform::PropertyRegistry::shared().declare<Child, Parent>({
        {"name", [](const Child& c) { return c.name ? Value(*c.name) : Value(); }, nullptr},
        {"items", [](const Child& c) { return Value(c.items); }, nullptr},
    });

struct Report {
  std::string keyPath;
  Value newValue;
  Value oldValue;
  bool operator==(const Report&) const = default;
};

class KVOTest : public ::testing::Test {
 protected:
  KVOTest() {
    child->setKvoHandler([this](const std::string& path, const Value& now, const Value& before) {
      reports.push_back({path, now, before});
    });
  }
  // The handler captures the fixture, so observation is switched off while the child and the list
  // of reports still exist.
  ~KVOTest() override { child->kvo(false); }

  std::shared_ptr<Child> child = std::make_shared<Child>();
  std::vector<Report> reports;
};

TEST_F(KVOTest, PropertiesAreTheClassesOwnThenTheParents) {
  ASSERT_TRUE(declared);
  EXPECT_EQ(KVO::getAllProperties(typeid(Child)), (std::vector<std::string>{"name", "items", "level"}));
  // The root of the hierarchy declares nothing and adds nothing to the list.
  EXPECT_TRUE(KVO::getAllProperties(typeid(KVO)).empty());
}

TEST_F(KVOTest, ReportsRealChangesOnly) {
  child->kvo(true);
  child->setName(std::nullopt);     // none to none
  child->setName("a");              // none to a value
  child->setName("a");              // same text
  child->setName("b");
  child->setItems({Value(1)});
  child->setItems({Value(1)});      // equal arrays still count
  KeyValueObserving::setValue(*child, "level", Value(3));
  // Seven changes give five reports: none to none and "a" to "a" are dropped, while setting an
  // equal array is still reported. The set by key reports like the methods do.
  EXPECT_EQ(reports, (std::vector<Report>{{"name", Value("a"), Value()},
                                          {"name", Value("b"), Value("a")},
                                          {"items", Value(Value::Array{Value(1)}), Value(Value::Array{})},
                                          {"items", Value(Value::Array{Value(1)}), Value(Value::Array{Value(1)})},
                                          {"level", Value(3), Value(0)}}));
}

TEST_F(KVOTest, EachSwitchOnRegistersOnceMoreAndSwitchingOffWhileOffIsHarmless) {
  child->kvo(false);  // never switched on
  child->kvo(true);
  child->kvo(true);
  child->setName("x");
  // One change is reported twice because observation was switched on twice. The three switch-offs
  // that follow cover both registrations, and the surplus one does nothing.
  EXPECT_EQ(reports.size(), 2u);
  child->kvo(false);
  child->kvo(false);
  child->kvo(false);
  reports.clear();
  child->setName("y");
  EXPECT_TRUE(reports.empty());
}

TEST_F(KVOTest, WithoutAHandlerNothingIsCalled) {
  child->setKvoHandler(nullptr);
  child->kvo(true);
  child->setName("z");
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(child->kvoHandler());
}

TEST(KVOValueEqualTest, Table) {
  struct Case {
    Value a, b;
    bool equal;
  };
  // Arrays and dictionaries count as unequal even when both are empty, which is why the repeated
  // setItems above is reported. Numbers compare by value, so 1 equals 1.0, and two nulls are
  // equal.
  const Case cases[] = {
      {Value(), Value(), true},
      {Value(), Value(1), false},
      {Value(Value::Array{}), Value(Value::Array{}), false},
      {Value(Value::Dict{}), Value(Value::Dict{}), false},
      {Value(1), Value(1.0), true},
      {Value("a"), Value("a"), true},
      {Value("a"), Value("b"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(KVO::isKVOValueEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace NSObject
