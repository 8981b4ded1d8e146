/*
 * Gives typed reads and writes on user defaults, with each public accessor a thin forward to a
 * helper that takes a pointer to a domain, possibly null. The accessor families differ only in
 * where that pointer comes from: the standard domain, the current suite, or a cache lookup by
 * name. The helpers go through writeTo() or readFrom(), so the null check, the synchronisation and
 * the absent result are settled in one place. The suite members share two fields, the current
 * suite and the cache. A named suite must be opened by addGroup() or setGroupName() before the
 * named accessors can reach it.
 */
#include "Sources/QVUserDefaults/QVUserDefaults.h"

namespace QVUserDefaults {
namespace {

using Defaults = platform::UserDefaults;

// A write to a domain that is there, then its synchronisation; nothing without one.
template <class Write>
void writeTo(Defaults* defaults, Write write) {
  if (!defaults) return;
  write(*defaults);
  // Runs once for each call of the helper, after the whole of `write`, however many keys that
  // sets.
  defaults->synchronize();
}

// `absent` has the type that `read` returns and takes no part in deduction, so integerIn() can
// pass a plain 0 and the optional readers std::nullopt, and both branches of the conditional
// agree.
template <class Read>
auto readFrom(Defaults* defaults, Read read, decltype(read(*defaults)) absent) {
  return defaults ? read(*defaults) : absent;
}

// Serves the integer, float, double and bool setters too: their argument becomes a Value at the
// call.
void setObjectIn(Defaults* defaults, const Value& value, const std::string& key) {
  writeTo(defaults, [&](Defaults& d) { d.set(key, value); });
}
void removeObjectIn(Defaults* defaults, const std::string& key) {
  writeTo(defaults, [&](Defaults& d) { d.removeObject(key); });
}
// A URL goes through the platform's setURL() instead of set(), to pair with the url() read in
// urlIn(). An empty optional is handed on as it is.
void setURLIn(Defaults* defaults, const std::optional<URL>& url, const std::string& key) {
  writeTo(defaults, [&](Defaults& d) { d.setURL(key, url); });
}
// The loop sits inside a single write: three pairs make three set() calls and one synchronize().
// An empty dictionary sets nothing but still synchronises.
void setObjectsIn(Defaults* defaults, const Value::Dict& values) {
  writeTo(defaults, [&](Defaults& d) {
    for (const auto& [key, value] : values) d.set(key, value);
  });
}

// std::nullopt stands for a missing domain; with a domain, the platform's own answer passes
// through unchanged. The other optional readers below work the same way.
std::optional<Value> objectIn(Defaults* d, const std::string& key) {
  return readFrom(
      d, [&](Defaults& x) { return x.object(key); }, std::nullopt);
}
std::optional<std::string> stringIn(Defaults* d, const std::string& key) {
  return readFrom(
      d, [&](Defaults& x) { return x.string(key); }, std::nullopt);
}
std::optional<Value::Array> arrayIn(Defaults* d, const std::string& key) {
  return readFrom(
      d, [&](Defaults& x) { return x.array(key); }, std::nullopt);
}
std::optional<Value::Dict> dictionaryIn(Defaults* d, const std::string& key) {
  return readFrom(
      d, [&](Defaults& x) { return x.dictionary(key); }, std::nullopt);
}
std::optional<Bytes> dataIn(Defaults* d, const std::string& key) {
  return readFrom(
      d, [&](Defaults& x) { return x.data(key); }, std::nullopt);
}
// A missing domain gives 0, which the caller cannot tell from a stored 0. Where the difference
// matters, check that the suite exists first.
std::int64_t integerIn(Defaults* d, const std::string& key) {
  return readFrom(
      d, [&](Defaults& x) { return x.integer(key); }, 0);
}
float floatIn(Defaults* d, const std::string& key) {
  return readFrom(
      d, [&](Defaults& x) { return x.floatValue(key); }, 0.0f);
}
double doubleIn(Defaults* d, const std::string& key) {
  return readFrom(
      d, [&](Defaults& x) { return x.doubleValue(key); }, 0.0);
}
// A missing domain reads as false, just like a stored false, so a setting that should default to
// true needs its own test for presence.
bool boolIn(Defaults* d, const std::string& key) {
  return readFrom(
      d, [&](Defaults& x) { return x.boolean(key); }, false);
}
std::optional<URL> urlIn(Defaults* d, const std::string& key) {
  return readFrom(
      d, [&](Defaults& x) { return x.url(key); }, std::nullopt);
}

}  // namespace

// The object is allocated on the first call and held by a static pointer, so no destructor runs
// for it at exit and the reference stays valid for code that runs late. Other instances may be
// made; each has its own current suite and cache.
QVUserDefaults& QVUserDefaults::shared() {
  static auto* defaults = new QVUserDefaults();
  return *defaults;
}

// Being a reference, its address is never null, so the standard accessors below never take the
// absent path of writeTo() and readFrom().
platform::UserDefaults& QVUserDefaults::userDefaults() const { return platform::UserDefaults::standard(); }

// The standard domain.
void QVUserDefaults::setObject(const Value& value, const std::string& key) { setObjectIn(&userDefaults(), value, key); }
std::optional<Value> QVUserDefaults::object(const std::string& key) const { return objectIn(&userDefaults(), key); }
void QVUserDefaults::removeObject(const std::string& key) { removeObjectIn(&userDefaults(), key); }
std::optional<std::string> QVUserDefaults::string(const std::string& key) const {
  return stringIn(&userDefaults(), key);
}
std::optional<Value::Array> QVUserDefaults::array(const std::string& key) const {
  return arrayIn(&userDefaults(), key);
}
std::optional<Value::Dict> QVUserDefaults::dictionary(const std::string& key) const {
  return dictionaryIn(&userDefaults(), key);
}
std::optional<Bytes> QVUserDefaults::data(const std::string& key) const { return dataIn(&userDefaults(), key); }
void QVUserDefaults::setInteger(std::int64_t value, const std::string& key) {
  setObjectIn(&userDefaults(), value, key);
}
std::int64_t QVUserDefaults::integer(const std::string& key) const { return integerIn(&userDefaults(), key); }
void QVUserDefaults::setFloat(float value, const std::string& key) { setObjectIn(&userDefaults(), value, key); }
float QVUserDefaults::floatValue(const std::string& key) const { return floatIn(&userDefaults(), key); }
void QVUserDefaults::setDouble(double value, const std::string& key) { setObjectIn(&userDefaults(), value, key); }
double QVUserDefaults::doubleValue(const std::string& key) const { return doubleIn(&userDefaults(), key); }
void QVUserDefaults::setBool(bool value, const std::string& key) { setObjectIn(&userDefaults(), value, key); }
bool QVUserDefaults::boolean(const std::string& key) const { return boolIn(&userDefaults(), key); }
void QVUserDefaults::setURL(const std::optional<URL>& url, const std::string& key) {
  setURLIn(&userDefaults(), url, key);
}
std::optional<URL> QVUserDefaults::url(const std::string& key) const { return urlIn(&userDefaults(), key); }
void QVUserDefaults::setObjectsWithKeys(const Value::Dict& values) { setObjectsIn(&userDefaults(), values); }

// Suite management.
void QVUserDefaults::setGroupName(const std::string& name) {
  if (name.empty()) return;
  // Asks the platform even when the name is already cached. The result is assigned before it is
  // tested, so a refusal also ends the previous choice: with "a" current and "b" refused, there is
  // no current suite, while "a" stays in the cache.
  groupDefaults_ = platform::UserDefaults::suite(name);
  // Keeps the cache entry and the current suite the same object, which the pointer comparison in
  // removeGroup() relies on. Erasing on refusal stops the named accessors from using an older
  // suite of that name.
  if (groupDefaults_)
    groupDefaultsDict_[name] = groupDefaults_;
  else
    groupDefaultsDict_.erase(name);
}

// Leaves the current suite alone, unlike setGroupName(); only the cache can change.
std::shared_ptr<platform::UserDefaults> QVUserDefaults::addGroup(const std::string& name) {
  if (name.empty()) return nullptr;
  // A hit returns the same object on each call, until setGroupName() replaces the entry or
  // removeGroup() drops it.
  if (auto found = groupDefaultsDict_.find(name); found != groupDefaultsDict_.end()) return found->second;
  auto suite = platform::UserDefaults::suite(name);
  // A refused suite is not stored, so the cache holds no null entries and the next call asks the
  // platform again.
  if (suite) groupDefaultsDict_[name] = suite;
  return suite;
}

void QVUserDefaults::removeGroup(const std::string& name) {
  auto found = groupDefaultsDict_.find(name);
  if (found == groupDefaultsDict_.end()) return;
  // Compares objects, not names, and has to come before the erase, which makes `found` invalid.
  // Holders of the shared pointer elsewhere keep the suite alive after both are gone.
  if (groupDefaults_ == found->second) groupDefaults_.reset();
  groupDefaultsDict_.erase(found);
}

// Uses find() because operator[] would insert a null entry for an unknown name, and is not
// available on a const map.
std::shared_ptr<platform::UserDefaults> QVUserDefaults::groupDefaults(const std::string& name) const {
  auto found = groupDefaultsDict_.find(name);
  return found == groupDefaultsDict_.end() ? nullptr : found->second;
}

// The pointer is borrowed: the shared pointer it comes from ends with this statement, and the map
// entry keeps the suite alive. It suits one forwarded call and must not be kept across
// setGroupName() or removeGroup().
platform::UserDefaults* QVUserDefaults::cached(const std::string& group) const { return groupDefaults(group).get(); }

// The current suite.
void QVUserDefaults::setObjectForGroupKey(const Value& value, const std::string& key) {
  // With no current suite, the value is dropped and the caller gets no sign of it; groupDefaults()
  // tells beforehand whether there is one.
  setObjectIn(groupDefaults_.get(), value, key);
}
std::optional<Value> QVUserDefaults::objectForGroupKey(const std::string& key) const {
  return objectIn(groupDefaults_.get(), key);
}
void QVUserDefaults::removeObjectForGroupKey(const std::string& key) { removeObjectIn(groupDefaults_.get(), key); }
std::optional<std::string> QVUserDefaults::stringForGroupKey(const std::string& key) const {
  return stringIn(groupDefaults_.get(), key);
}
std::optional<Value::Array> QVUserDefaults::arrayForGroupKey(const std::string& key) const {
  return arrayIn(groupDefaults_.get(), key);
}
std::optional<Value::Dict> QVUserDefaults::dictionaryForGroupKey(const std::string& key) const {
  return dictionaryIn(groupDefaults_.get(), key);
}
std::optional<Bytes> QVUserDefaults::dataForGroupKey(const std::string& key) const {
  return dataIn(groupDefaults_.get(), key);
}
void QVUserDefaults::setIntegerForGroupKey(std::int64_t value, const std::string& key) {
  setObjectIn(groupDefaults_.get(), value, key);
}
// The suite is looked at anew on each call, so the same key can give another number after
// setGroupName() has switched suites.
std::int64_t QVUserDefaults::integerForGroupKey(const std::string& key) const {
  return integerIn(groupDefaults_.get(), key);
}
void QVUserDefaults::setFloatForGroupKey(float value, const std::string& key) {
  setObjectIn(groupDefaults_.get(), value, key);
}
float QVUserDefaults::floatForGroupKey(const std::string& key) const { return floatIn(groupDefaults_.get(), key); }
void QVUserDefaults::setDoubleForGroupKey(double value, const std::string& key) {
  setObjectIn(groupDefaults_.get(), value, key);
}
double QVUserDefaults::doubleForGroupKey(const std::string& key) const { return doubleIn(groupDefaults_.get(), key); }
void QVUserDefaults::setBoolForGroupKey(bool value, const std::string& key) {
  setObjectIn(groupDefaults_.get(), value, key);
}
bool QVUserDefaults::boolForGroupKey(const std::string& key) const { return boolIn(groupDefaults_.get(), key); }
void QVUserDefaults::setURLForGroupKey(const std::optional<URL>& url, const std::string& key) {
  setURLIn(groupDefaults_.get(), url, key);
}
std::optional<URL> QVUserDefaults::urlForGroupKey(const std::string& key) const {
  return urlIn(groupDefaults_.get(), key);
}
// All pairs go to the one suite that is current when the call begins.
void QVUserDefaults::setObjectsWithGroupKeys(const Value::Dict& values) { setObjectsIn(groupDefaults_.get(), values); }

// Named suites.
void QVUserDefaults::setObject(const Value& value, const std::string& group, const std::string& key) {
  // The group comes before the key. Both are strings, so swapped arguments compile and address a
  // suite named after the key.
  setObjectIn(cached(group), value, key);
}
std::optional<Value> QVUserDefaults::object(const std::string& group, const std::string& key) const {
  return objectIn(cached(group), key);
}
void QVUserDefaults::removeObject(const std::string& group, const std::string& key) {
  removeObjectIn(cached(group), key);
}
// A group that was not opened reads as none, even if the system has stored values for it, because
// the lookup does not open suites.
std::optional<std::string> QVUserDefaults::string(const std::string& group, const std::string& key) const {
  return stringIn(cached(group), key);
}
std::optional<Value::Array> QVUserDefaults::array(const std::string& group, const std::string& key) const {
  return arrayIn(cached(group), key);
}
std::optional<Value::Dict> QVUserDefaults::dictionary(const std::string& group, const std::string& key) const {
  return dictionaryIn(cached(group), key);
}
std::optional<Bytes> QVUserDefaults::data(const std::string& group, const std::string& key) const {
  return dataIn(cached(group), key);
}
void QVUserDefaults::setInteger(std::int64_t value, const std::string& group, const std::string& key) {
  setObjectIn(cached(group), value, key);
}
// A group missing from the cache gives 0 here, as a missing current suite does in
// integerForGroupKey().
std::int64_t QVUserDefaults::integer(const std::string& group, const std::string& key) const {
  return integerIn(cached(group), key);
}
void QVUserDefaults::setFloat(float value, const std::string& group, const std::string& key) {
  setObjectIn(cached(group), value, key);
}
float QVUserDefaults::floatValue(const std::string& group, const std::string& key) const {
  return floatIn(cached(group), key);
}
void QVUserDefaults::setDouble(double value, const std::string& group, const std::string& key) {
  setObjectIn(cached(group), value, key);
}
double QVUserDefaults::doubleValue(const std::string& group, const std::string& key) const {
  return doubleIn(cached(group), key);
}
void QVUserDefaults::setBool(bool value, const std::string& group, const std::string& key) {
  setObjectIn(cached(group), value, key);
}
bool QVUserDefaults::boolean(const std::string& group, const std::string& key) const {
  return boolIn(cached(group), key);
}
void QVUserDefaults::setURL(const std::optional<URL>& url, const std::string& group, const std::string& key) {
  setURLIn(cached(group), url, key);
}
std::optional<URL> QVUserDefaults::url(const std::string& group, const std::string& key) const {
  return urlIn(cached(group), key);
}
// Here the group comes last, after the values. It is looked up once, so the whole dictionary lands
// in one suite with one synchronisation.
void QVUserDefaults::setObjectsWithKeys(const Value::Dict& values, const std::string& group) {
  setObjectsIn(cached(group), values);
}

}  // namespace QVUserDefaults
