#pragma once
// A base class for models that want to hear about changes of their own declared properties through one
// closure, without naming them. Switched on, the object observes itself for every property of its class
// and its ancestors (PropertyRegistry.h) and reports each real change as (key path, new, old).
// Each switch-on registers once more (twice on: every change reported twice); switching off removes
// one registration per property and is harmless when there is none.

#include <functional>
#include <typeindex>
#include <string>
#include <vector>

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace NSObject {

class KVO : public platform::Object {
 public:
  // (key path, new value, old value); Null stands for none.
  using Handler = std::function<void(const std::string& keyPath, const platform::Value& newValue,
                                     const platform::Value& oldValue)>;

  KVO() = default;

  Handler kvoHandler() const;
  void setKvoHandler(Handler handler);

  void kvo(bool on);

  // The declared property names of `type` and its ancestors, own first.
  static std::vector<std::string> getAllProperties(std::type_index type);
  // The change filter: none and none are equal; arrays and dictionaries never are; other values
  // by the platform's equality.
  static bool isKVOValueEqual(const platform::Value& newValue, const platform::Value& oldValue);

  virtual void observeValue(const std::string& keyPath, platform::Object& object,
                            const platform::KeyValueChange& change);
};

}  // namespace NSObject
