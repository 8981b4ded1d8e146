/*
 * Registers an object as the observer of its own declared properties and forwards changes to one
 * stored closure. Each change comes back through observeValue, which checks the name, drops equal
 * values and calls the handler. The handler is fetched anew for each change, so it can be set or
 * replaced while observation is on.
 */
#include "Sources/NSObject/KVO.h"

#include <algorithm>
#include <typeindex>

#include "platform/foundation/PropertyRegistry.h"

namespace NSObject {

namespace {

const char kvoHandlerKey = 0;

bool isCollection(const platform::Value& value) {
  return value.kind() == platform::Value::Kind::Array || value.kind() == platform::Value::Kind::Dictionary;
}

}  // namespace

KVO::Handler KVO::kvoHandler() const {
  auto stored = associatedValue(&kvoHandlerKey);
  // The pointer form of any_cast gives null for an empty value where the other form would throw,
  // so an unset handler comes back as an empty function.
  auto* handler = std::any_cast<Handler>(&stored);
  return handler ? *handler : nullptr;
}

void KVO::setKvoHandler(Handler handler) {
  setAssociatedValue(&kvoHandlerKey, handler ? std::any(std::move(handler)) : std::any());
}

void KVO::kvo(bool on) {
  // The typeid of the dereferenced object is its runtime class, which brings in a subclass's
  // properties. While a base constructor runs it still names that base, so switch on only once the
  // object is complete.
  for (const auto& name : getAllProperties(typeid(*this))) {
    if (on)
      platform::KeyValueObserving::addObserver(
          *this, *this, name, platform::NSKeyValueObservingOptionNew | platform::NSKeyValueObservingOptionOld,
          [](platform::Object& observer, const std::string& keyPath, platform::Object& object,
             const platform::KeyValueChange& change) {
            static_cast<KVO&>(observer).observeValue(keyPath, object, change);
          });
    else
      platform::KeyValueObserving::removeObserver(*this, *this, name);
  }
}

std::vector<std::string> KVO::getAllProperties(std::type_index type) {
  return platform::PropertyRegistry::shared().propertyNames(type);
}

bool KVO::isKVOValueEqual(const platform::Value& newValue, const platform::Value& oldValue) {
  if (newValue.isNull() && oldValue.isNull()) return true;
  if (newValue.isNull() || oldValue.isNull()) return false;
  // Setting [1, 2] over [1, 2] is therefore still reported; an array against a dictionary goes on
  // to the plain comparison.
  if (isCollection(newValue) && isCollection(oldValue) && newValue.kind() == oldValue.kind()) return false;
  return newValue == oldValue;
}

void KVO::observeValue(const std::string& keyPath, platform::Object&, const platform::KeyValueChange& change) {
  auto names = getAllProperties(typeid(*this));
  if (std::find(names.begin(), names.end(), keyPath) == names.end()) return;
  if (isKVOValueEqual(change.newValue, change.oldValue)) return;
  if (auto handler = kvoHandler()) handler(keyPath, change.newValue, change.oldValue);
}

}  // namespace NSObject
