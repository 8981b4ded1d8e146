#pragma once
// Action methods of the platform's user-interface classes, by selector. Each class has one table;
// a lookup searches the class, then its superclasses, so a module may add an action to a platform
// class (every subclass answers it from then on) and a subclass may replace one. Main thread only,
// like the classes that use it.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/objc/Runtime.h"

namespace platform {

class ActionClass {
 public:
  // Runs on the receiver with the sender (null: none).
  using Action = std::function<void(Object& receiver, const ObjectRef& sender)>;

  explicit ActionClass(std::string name, const ActionClass* superclass = nullptr)
      : name_(std::move(name)), superclass_(superclass) {}
  ActionClass(const ActionClass&) = delete;
  ActionClass& operator=(const ActionClass&) = delete;

  const std::string& name() const { return name_; }
  const ActionClass* superclass() const { return superclass_; }
  bool isKindOf(const ActionClass& other) const;

  // Replaces an action of the same selector in this class; a null selector is ignored.
  void addAction(SEL selector, Action action);
  // This class's action, else the nearest superclass's; null when none has one.
  const Action* actionFor(SEL selector) const;

 private:
  std::string name_;
  const ActionClass* superclass_;
  std::map<SEL, Action> actions_;
};

// An object whose class has an action table: responders, and delegates that answer actions.
class ActionTarget {
 public:
  virtual ~ActionTarget() = default;
  virtual const ActionClass& actionClass() const = 0;
};

// Whether the object answers the selector (an object without a table answers none).
bool respondsToSelector(const Object& object, SEL selector);
// Runs the object's action; false when it has none for the selector.
bool performAction(Object& object, SEL selector, const ObjectRef& sender);

}  // namespace platform

// Declares a class's action table, below `Superclass`'s, and answers it from actionClass().
#define QV_ACTION_CLASS(Class, Superclass)                                                 \
  static ::platform::ActionClass& classActions() {                                         \
    static ::platform::ActionClass actions(#Class, &Superclass::classActions());           \
    return actions;                                                                        \
  }                                                                                        \
  const ::platform::ActionClass& actionClass() const override { return classActions(); }
