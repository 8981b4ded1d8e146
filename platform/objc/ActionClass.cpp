/*
 * Resolves a selector to an action by walking from the receiver's class up its superclasses, so
 * the nearest table wins. Asking and performing share that lookup, and an object that is not an
 * ActionTarget simply has no action.
 */
#include "platform/objc/ActionClass.h"

namespace platform {

bool ActionClass::isKindOf(const ActionClass& other) const {
  // The walk starts at this class, so a class is a kind of itself; classes compare by address, not
  // by name.
  for (const ActionClass* cls = this; cls; cls = cls->superclass_)
    if (cls == &other) return true;
  return false;
}

void ActionClass::addAction(SEL selector, Action action) {
  if (selector) actions_[selector] = std::move(action);
}

const ActionClass::Action* ActionClass::actionFor(SEL selector) const {
  for (const ActionClass* cls = this; cls; cls = cls->superclass_) {
    auto found = cls->actions_.find(selector);
    if (found != cls->actions_.end()) return &found->second;
  }
  return nullptr;
}

namespace {

const ActionClass::Action* actionOf(const Object& object, SEL selector) {
  auto* target = dynamic_cast<const ActionTarget*>(&object);
  return target && selector ? target->actionClass().actionFor(selector) : nullptr;
}

}  // namespace

bool respondsToSelector(const Object& object, SEL selector) { return actionOf(object, selector) != nullptr; }

bool performAction(Object& object, SEL selector, const ObjectRef& sender) {
  const auto* action = actionOf(object, selector);
  if (!action) return false;
  // A copy: the action may replace itself while it runs.
  auto running = *action;
  running(object, sender);
  return true;
}

}  // namespace platform
