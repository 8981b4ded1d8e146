/*
 * Keeps the observers of an object in a table attached to that object and tells them about changes
 * by key. A change is announced in two halves: willChangeValue stores the old value in the table,
 * and didChangeValue takes it out again, reads the new one and calls the callbacks. The halves
 * must come in pairs around the assignment, as changeValue arranges. The table's mutex guards its
 * contents but is released before getters and callbacks run, so these may use the same table.
 */
#include "platform/foundation/KeyValueObserving.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/PropertyRegistry.h"

namespace platform {

namespace {

struct Registration {
  // Only compared, never followed, so it may outlive the observer; delivery goes through the weak
  // pointer.
  const Object* identity = nullptr;
  std::weak_ptr<Object> observer;
  std::string keyPath;
  unsigned options = 0;
  KeyValueObserving::Callback callback;
};

// Attached to the observed object: its registrations and the old values of changes in progress.
struct ObservationTable {
  std::mutex mutex;
  std::vector<Registration> registrations;
  std::map<std::string, std::vector<Value>> pendingOldValues;  // a stack per key: changes may nest
};

// Its address is the key of the associated value; the content plays no part.
const char observationTableKey = 0;

// Returns a shared owner, so the table stays alive for the caller whatever happens to the object
// meanwhile. Null if nobody has observed the object yet.
std::shared_ptr<ObservationTable> table(const Object& object) {
  auto* found = const_cast<Object&>(object).associatedValueAs<std::shared_ptr<ObservationTable>>(&observationTableKey);
  return found ? *found : nullptr;
}

std::shared_ptr<ObservationTable> tableCreatingIfNeeded(Object& object) {
  // One lock for all objects: without it two threads adding the first observer could each attach a
  // table, and one registration would be lost with the table replaced.
  static std::mutex creation;
  std::lock_guard lock(creation);
  if (auto existing = table(object)) return existing;
  auto created = std::make_shared<ObservationTable>();
  object.setAssociatedValue(&observationTableKey, created);
  return created;
}

// Null stands for a property that the registry cannot find a value for.
Value currentValue(const Object& object, const std::string& key) {
  return PropertyRegistry::shared().value(object, key).value_or(Value());
}

bool isObserved(const ObservationTable& observations, const std::string& key) {
  for (const auto& registration : observations.registrations)
    if (registration.keyPath == key) return true;
  return false;
}

}  // namespace

void KeyValueObserving::addObserver(Object& object, Object& observer, std::string keyPath, unsigned options,
                                    Callback callback) {
  if (!callback) return;
  auto observations = tableCreatingIfNeeded(object);
  std::lock_guard lock(observations->mutex);
  observations->registrations.push_back(
      Registration{&observer, observer.weak_from_this(), std::move(keyPath), options, std::move(callback)});
}

void KeyValueObserving::removeObserver(Object& object, const Object& observer, const std::string& keyPath) {
  auto observations = table(object);
  if (!observations) return;
  std::lock_guard lock(observations->mutex);
  auto& registrations = observations->registrations;
  for (auto it = registrations.rbegin(); it != registrations.rend(); ++it) {
    if (it->identity == &observer && it->keyPath == keyPath) {
      // Searched from the back to find the latest. A reverse iterator's base is one past its
      // element, so for the last of three, base is index 3 and that of the next is index 2, the
      // one to erase.
      registrations.erase(std::next(it).base());
      return;
    }
  }
}

std::size_t KeyValueObserving::observationCount(const Object& object, const std::string& keyPath) {
  auto observations = table(object);
  if (!observations) return 0;
  std::lock_guard lock(observations->mutex);
  std::size_t count = 0;
  for (const auto& registration : observations->registrations) count += registration.keyPath == keyPath;
  return count;
}

void KeyValueObserving::willChangeValue(Object& object, const std::string& key) {
  auto observations = table(object);
  if (!observations) return;
  {
    std::lock_guard lock(observations->mutex);
    // With nobody observing the key the getter is not run and nothing is stored, and
    // didChangeValue then stays silent.
    if (!isObserved(*observations, key)) return;
  }
  Value old = currentValue(object, key);  // read outside the lock: the getter may observe too
  std::lock_guard lock(observations->mutex);
  observations->pendingOldValues[key].push_back(std::move(old));
}

void KeyValueObserving::didChangeValue(Object& object, const std::string& key) {
  auto observations = table(object);
  if (!observations) return;
  Value old;
  std::vector<Registration> snapshot;
  {
    std::lock_guard lock(observations->mutex);
    auto pending = observations->pendingOldValues.find(key);
    // No old value is waiting if the key had no observer when the change began; one added since is
    // not told of this change.
    if (pending == observations->pendingOldValues.end() || pending->second.empty()) return;
    // The last one stored belongs to the innermost change. If a change from 1 to 3 contains one
    // from 2 to 3, the inner call takes 2 and the outer one 1.
    old = std::move(pending->second.back());
    pending->second.pop_back();
    if (pending->second.empty()) observations->pendingOldValues.erase(pending);
    for (const auto& registration : observations->registrations)
      if (registration.keyPath == key) snapshot.push_back(registration);
  }
  Value now = currentValue(object, key);
  for (const auto& registration : snapshot) {
    // Holds the observer alive for the length of its callback; one already gone is skipped.
    auto observer = registration.observer.lock();
    if (!observer) continue;
    KeyValueChange change;
    if (registration.options & NSKeyValueObservingOptionNew) change.newValue = now;
    if (registration.options & NSKeyValueObservingOptionOld) change.oldValue = old;
    registration.callback(*observer, key, object, change);
  }
}

void KeyValueObserving::changeValue(Object& object, const std::string& key, const std::function<void()>& change) {
  willChangeValue(object, key);
  change();
  didChangeValue(object, key);
}

bool KeyValueObserving::setValue(Object& object, const std::string& key, const Value& value) {
  const auto& registry = PropertyRegistry::shared();
  auto property = registry.find(typeid(object), key);
  // Settled before anything is announced, so a failed call notifies nobody.
  if (!property || !property->set) return false;
  changeValue(object, key, [&] { property->set(object, value); });
  return true;
}

}  // namespace platform
