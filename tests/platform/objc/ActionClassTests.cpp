/*
 * Exercises the action tables that map a selector to a handler, from adding an entry to finding it
 * for an object and running it. A lookup begins in the table of the object's own class and falls
 * back to the base class's table, so an entry in a subclass hides the inherited one. The tables
 * are static and outlive a test, which is why the tests use different selector names.
 */
#include "platform/objc/ActionClass.h"

#include <gtest/gtest.h>

namespace {

using platform::ActionClass;
using platform::NSSelectorFromString;
using platform::Object;
using platform::ObjectRef;

struct Base : Object, platform::ActionTarget {
  static ActionClass& classActions() {
    static ActionClass actions("Base");
    return actions;
  }
  const ActionClass& actionClass() const override { return classActions(); }
};

struct Derived : Base {
  QV_ACTION_CLASS(Derived, Base)
};

struct Other : Base {
  QV_ACTION_CLASS(Other, Base)
};

TEST(ActionClass, AnActionAddedToABaseClassIsFoundFromEverySubclassAndASubclassMayReplaceIt) {
  std::vector<std::string> ran;
  auto hello = NSSelectorFromString("actionClassTestHello:");
  Base::classActions().addAction(hello, [&](Object&, const ObjectRef&) { ran.push_back("base"); });
  Derived::classActions().addAction(hello, [&](Object&, const ObjectRef&) { ran.push_back("derived"); });
  Derived derived;
  Other other;
  // Derived has its own entry, so the one in Base does not run as well; Other has none and falls
  // back to Base.
  EXPECT_TRUE(platform::performAction(derived, hello, nullptr));
  EXPECT_TRUE(platform::performAction(other, hello, nullptr));
  EXPECT_EQ(ran, (std::vector<std::string>{"derived", "base"}));
  EXPECT_TRUE(Derived::classActions().isKindOf(Base::classActions()));
  EXPECT_FALSE(Base::classActions().isKindOf(Derived::classActions()));
}

TEST(ActionClass, AnObjectWithoutATableOrASelectorNobodyAddedAnswersNothing) {
  Object plain;
  Derived derived;
  auto missing = NSSelectorFromString("actionClassTestMissing:");
  EXPECT_FALSE(platform::respondsToSelector(plain, missing));
  EXPECT_FALSE(platform::performAction(plain, missing, nullptr));
  EXPECT_FALSE(platform::performAction(derived, missing, nullptr));
  EXPECT_FALSE(platform::performAction(derived, nullptr, nullptr));
}

TEST(ActionClass, TheActionGetsTheReceiverAndTheSender) {
  auto selector = NSSelectorFromString("actionClassTestSender:");
  Object* receiver = nullptr;
  ObjectRef sender;
  Other::classActions().addAction(selector, [&](Object& object, const ObjectRef& from) {
    receiver = &object;
    sender = from;
  });
  Other other;
  auto from = std::make_shared<Object>();
  platform::performAction(other, selector, from);
  // Comparing addresses shows that the handler gets the very object, not a copy.
  EXPECT_EQ(receiver, &other);
  EXPECT_EQ(sender, from);
}

}  // namespace
