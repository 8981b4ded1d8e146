#pragma once
// Key-value observing over the declared properties (PropertyRegistry.h). A class's setters announce a
// change with willChangeValue / didChangeValue (or changeValue around the assignment); every
// registration for that key is then told the new and the old value, once per registration. The
// registrations live on the observed object and die with it; observers are held weakly.

#include <functional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

enum NSKeyValueObservingOptions : unsigned {
  NSKeyValueObservingOptionNew = 1,
  NSKeyValueObservingOptionOld = 2,
};

// What changed; a value that was not asked for, or is none, is Null.
struct KeyValueChange {
  Value newValue;
  Value oldValue;
};

class KeyValueObserving {
 public:
  // observeValue(forKeyPath:of:change:context:), called on the thread that made the change.
  using Callback = std::function<void(Object& observer, const std::string& keyPath, Object& object,
                                      const KeyValueChange& change)>;

  // Each call adds one registration, also for a key already observed.
  static void addObserver(Object& object, Object& observer, std::string keyPath, unsigned options,
                          Callback callback);
  // Removes the observer's latest registration for the key; nothing registered: nothing happens.
  static void removeObserver(Object& object, const Object& observer, const std::string& keyPath);
  static std::size_t observationCount(const Object& object, const std::string& keyPath);

  static void willChangeValue(Object& object, const std::string& key);
  static void didChangeValue(Object& object, const std::string& key);
  // willChangeValue, `change`, didChangeValue.
  static void changeValue(Object& object, const std::string& key, const std::function<void()>& change);
  // Sets a declared property and reports it; false when there is no such settable property.
  static bool setValue(Object& object, const std::string& key, const Value& value);
};

}  // namespace platform
