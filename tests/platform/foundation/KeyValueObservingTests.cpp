/*
 * Checks reading and setting properties by name, and telling observers when they change. A
 * registry holds getters and setters for each type, declared once while the program starts.
 * KeyValueObserving uses those names to fetch the old and new values around a change and passes
 * both to the callbacks registered for that key. Registrations add up and are removed one at a
 * time, and an observer that has died is passed over.
 */
#include "platform/foundation/KeyValueObserving.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/PropertyRegistry.h"

namespace platform {
namespace {

struct Base : Object {
  std::string baseName;
};

struct Derived : Base {
  std::string title;
  long long count = 0;
  void setTitle(std::string value) {
    // The assignment is handed over as a function so that the old value can be read before it runs
    // and the new one after. A plain assignment to title would tell no observer.
    KeyValueObserving::changeValue(*this, "title", [&] { title = std::move(value); });
  }
};

// The && keeps the order: Base is declared before Derived, which names it as its parent, and a
// failure of the first skips the second. A null setter makes baseName read-only, and the setter of
// title stores an empty string when given something other than text.
const bool declared = PropertyRegistry::shared().declare<Base>({
    {"baseName", [](const Base& b) { return Value(b.baseName); }, nullptr},
}) && PropertyRegistry::shared().declare<Derived, Base>({
    {"title", [](const Derived& d) { return Value(d.title); },
     [](Derived& d, const Value& v) { d.title = v.string() ? *v.string() : ""; }},
    {"count", [](const Derived& d) { return Value(d.count); },
     [](Derived& d, const Value& v) { d.count = v.longLongValue(); }},
});

TEST(PropertyRegistryTest, NamesAreOwnFirstThenTheParentsInDeclarationOrder) {
  ASSERT_TRUE(declared);
  auto& registry = PropertyRegistry::shared();
  // The names of a parent type are added after the type's own, so lookups through Derived also
  // reach baseName.
  EXPECT_EQ(registry.propertyNames(typeid(Derived)), (std::vector<std::string>{"title", "count", "baseName"}));
  EXPECT_EQ(registry.propertyNames(typeid(Base)), (std::vector<std::string>{"baseName"}));
  EXPECT_TRUE(registry.propertyNames(typeid(Object)).empty());

  Derived derived;
  derived.baseName = "b";
  EXPECT_EQ(registry.value(derived, "baseName"), Value("b"));
  EXPECT_TRUE(registry.setValue(derived, "count", Value(7)));
  EXPECT_EQ(derived.count, 7);
  // The property is found but has no setter, so the call reports false.
  EXPECT_FALSE(registry.setValue(derived, "baseName", Value("read-only")));
  EXPECT_FALSE(registry.value(derived, "missing"));
}

struct Watcher : Object {
  std::vector<std::string> seen;
};

// The cast in the callback relies on the observer being a Watcher, which the parameter type
// ensures. A change of count from 0 to 2 is recorded as "count=2<-0".
void watch(Derived& object, Watcher& watcher, const std::string& key) {
  KeyValueObserving::addObserver(object, watcher, key, NSKeyValueObservingOptionNew | NSKeyValueObservingOptionOld,
                                 [](Object& o, const std::string& path, Object&, const KeyValueChange& change) {
                                   static_cast<Watcher&>(o).seen.push_back(path + "=" + change.newValue.description() +
                                                                           "<-" + change.oldValue.description());
                                 });
}

TEST(KeyValueObservingTest, ReportsNewAndOldOncePerRegistration) {
  auto object = std::make_shared<Derived>();
  auto watcher = std::make_shared<Watcher>();
  watch(*object, *watcher, "title");
  watch(*object, *watcher, "title");
  watch(*object, *watcher, "count");
  object->setTitle("a");
  // No setter of Derived announces this change. KeyValueObserving::setValue goes through the
  // registered setter and notifies by itself.
  EXPECT_TRUE(KeyValueObserving::setValue(*object, "count", Value(2)));
  // Title was registered twice and is reported twice. The old title was empty, so nothing follows
  // the arrow.
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"title=a<-", "title=a<-", "count=2<-0"}));

  // Each call takes away one registration, so two are needed before title falls silent.
  KeyValueObserving::removeObserver(*object, *watcher, "title");
  KeyValueObserving::removeObserver(*object, *watcher, "title");
  KeyValueObserving::removeObserver(*object, *watcher, "title");  // none left: nothing happens
  watcher->seen.clear();
  object->setTitle("b");
  EXPECT_TRUE(watcher->seen.empty());
  // Removing title must leave the registration for count in place.
  EXPECT_EQ(KeyValueObserving::observationCount(*object, "count"), 1u);
}

TEST(KeyValueObservingTest, ADeadObserverIsNotCalled) {
  auto object = std::make_shared<Derived>();
  auto watcher = std::make_shared<Watcher>();
  watch(*object, *watcher, "title");
  // Drops the last reference while the registration still stands, so the center of the test is
  // what the next change does with it.
  watcher.reset();
  object->setTitle("a");  // must not touch the dead observer
  EXPECT_EQ(object->title, "a");
}

}  // namespace
}  // namespace platform
