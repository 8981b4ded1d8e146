/*
 * Exercises the base object class through small subclasses: how long associated values live, how
 * they are looked up by key and type, identity equality, and the class name used in descriptions.
 * The objects are held by shared pointers, and weak pointers show when an object and the values
 * attached to it are gone.
 */
#include "platform/foundation/Object.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Tracker {
  std::shared_ptr<int> token = std::make_shared<int>(1);
};

class Widget : public platform::Object {};

namespace app {
struct Item {};
template <class... T>
class Box : public platform::Object {};
namespace settings {
struct Limit {};
}  // namespace settings
}  // namespace app

// Both keys hold the same zero, so they are told apart by their addresses alone. They need static
// storage so that the addresses stay unique while in use.
const char widgetTitleKey = 0;
const char widgetTrackerKey = 0;

TEST(Object, AWeakReferenceDiesWithItsObjectAndSoDoAssociatedValues) {
  std::weak_ptr<int> associatedToken;
  std::weak_ptr<platform::Object> weakWidget;
  {
    auto widget = std::make_shared<Widget>();
    weakWidget = widget;
    Tracker tracker;
    associatedToken = tracker.token;
    widget->setAssociatedValue(&widgetTrackerKey, tracker);
    // After this reset the copy stored in the widget holds the only strong reference to the token.
    tracker.token.reset();
    EXPECT_FALSE(associatedToken.expired()) << "the object keeps its associated value alive";
    EXPECT_FALSE(weakWidget.expired());
  }
  // Leaving the block dropped the last owner of the widget, and its associated values went with
  // it.
  EXPECT_TRUE(weakWidget.expired());
  EXPECT_TRUE(associatedToken.expired());
}

TEST(Object, AssociatedValuesAreKeptPerKeyAndRemovedByAnEmptyValue) {
  auto widget = std::make_shared<Widget>();
  widget->setAssociatedValue(&widgetTitleKey, std::string("title"));
  widget->setAssociatedValue(&widgetTrackerKey, 42);
  ASSERT_NE(widget->associatedValueAs<std::string>(&widgetTitleKey), nullptr);
  EXPECT_EQ(*widget->associatedValueAs<std::string>(&widgetTitleKey), "title");
  // Asking for a type other than the stored one gives a null pointer and does not throw.
  EXPECT_EQ(widget->associatedValueAs<std::string>(&widgetTrackerKey), nullptr) << "wrong type";
  // The empty value takes the entry away for this key only; the other key still holds its 42.
  widget->setAssociatedValue(&widgetTitleKey, {});
  EXPECT_FALSE(widget->associatedValue(&widgetTitleKey).has_value());
  EXPECT_EQ(std::any_cast<int>(widget->associatedValue(&widgetTrackerKey)), 42);
}

TEST(Object, EqualityIsIdentityAndTheDescriptionNamesTheClass) {
  auto a = std::make_shared<Widget>();
  auto b = std::make_shared<Widget>();
  EXPECT_TRUE(a->isEqual(*a));
  EXPECT_FALSE(a->isEqual(*b));
  EXPECT_EQ(a->className(), "Widget");
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The address after 0x differs between runs and is left out.
  EXPECT_EQ(a->description().rfind("<Widget: 0x", 0), 0u) << a->description();
}

// A class declared inside a function carries that function in its qualified name, which className
// must drop to leave plain Local.
platform::ObjectRef localObject() {
  class Local : public platform::Object {};
  return std::make_shared<Local>();
}

TEST(Object, AGenericClassNamesItsArgumentsWithoutTheirQualification) {
  struct Case {
    platform::ObjectRef object;
    std::string name;
  };
  const Case cases[] = {
      {std::make_shared<app::Box<app::Item>>(), "Box<Item>"},
      {std::make_shared<app::Box<app::Box<app::Item>>>(), "Box<Box<Item>>"},
      {std::make_shared<app::Box<app::Item, app::settings::Limit>>(), "Box<Item, Limit>"},
      {std::make_shared<app::Box<std::vector<app::Item>>>(), "Box<vector<Item, allocator<Item>>>"},
      {std::make_shared<app::Box<int, const char*>>(), "Box<int, char const*>"},
      {std::make_shared<app::Box<>>(), "Box<>"},
      {localObject(), "Local"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.object->className(), c.name);
    EXPECT_EQ(c.object->description().rfind("<" + c.name + ": 0x", 0), 0u) << c.object->description();
  }
}

}  // namespace
