#pragma once
// Typed user defaults in three places: the application's standard domain, one current named
// suite chosen by name, and any number of named suites opened ahead and kept in a cache. Every
// write is followed at once by a synchronisation of the domain written to. A write to a suite
// that is not there does nothing; a read from one gives the absent result (none, 0 or false).
// Meant for one thread at a time (typically the main thread); it takes no lock.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace QVUserDefaults {

using platform::Bytes;
using platform::URL;
using platform::Value;

class QVUserDefaults {
 public:
  static QVUserDefaults& shared();
  // No current suite, an empty cache.
  QVUserDefaults() = default;
  QVUserDefaults(const QVUserDefaults&) = delete;
  QVUserDefaults& operator=(const QVUserDefaults&) = delete;

  platform::UserDefaults& userDefaults() const;

  // The standard domain. A null value removes the key.
  void setObject(const Value& value, const std::string& key);
  std::optional<Value> object(const std::string& key) const;
  void removeObject(const std::string& key);
  std::optional<std::string> string(const std::string& key) const;
  std::optional<Value::Array> array(const std::string& key) const;
  std::optional<Value::Dict> dictionary(const std::string& key) const;
  std::optional<Bytes> data(const std::string& key) const;
  void setInteger(std::int64_t value, const std::string& key);
  std::int64_t integer(const std::string& key) const;
  void setFloat(float value, const std::string& key);
  float floatValue(const std::string& key) const;
  void setDouble(double value, const std::string& key);
  double doubleValue(const std::string& key) const;
  void setBool(bool value, const std::string& key);
  bool boolean(const std::string& key) const;
  void setURL(const std::optional<URL>& url, const std::string& key);
  std::optional<URL> url(const std::string& key) const;
  // Every pair in the dictionary's order, then one synchronisation.
  void setObjectsWithKeys(const Value::Dict& values);

  // The current suite; null before setGroupName() and after it was refused or removed.
  std::shared_ptr<platform::UserDefaults> groupDefaults() const { return groupDefaults_; }
  // Opens a new suite by that name as the current one (even when the platform refuses it and
  // there is then none), and caches it under the name, or drops the name from the cache when
  // refused. An empty name changes nothing.
  void setGroupName(const std::string& name);

  // The current suite.
  void setObjectForGroupKey(const Value& value, const std::string& key);
  std::optional<Value> objectForGroupKey(const std::string& key) const;
  void removeObjectForGroupKey(const std::string& key);
  std::optional<std::string> stringForGroupKey(const std::string& key) const;
  std::optional<Value::Array> arrayForGroupKey(const std::string& key) const;
  std::optional<Value::Dict> dictionaryForGroupKey(const std::string& key) const;
  std::optional<Bytes> dataForGroupKey(const std::string& key) const;
  void setIntegerForGroupKey(std::int64_t value, const std::string& key);
  std::int64_t integerForGroupKey(const std::string& key) const;
  void setFloatForGroupKey(float value, const std::string& key);
  float floatForGroupKey(const std::string& key) const;
  void setDoubleForGroupKey(double value, const std::string& key);
  double doubleForGroupKey(const std::string& key) const;
  void setBoolForGroupKey(bool value, const std::string& key);
  bool boolForGroupKey(const std::string& key) const;
  void setURLForGroupKey(const std::optional<URL>& url, const std::string& key);
  std::optional<URL> urlForGroupKey(const std::string& key) const;
  void setObjectsWithGroupKeys(const Value::Dict& values);

  // The cached suite of that name, opening and caching it first when needed; null for an empty
  // name or one the platform refuses.
  std::shared_ptr<platform::UserDefaults> addGroup(const std::string& name);
  // Drops the name from the cache, and the current suite when it is that very suite.
  void removeGroup(const std::string& name);
  // The cached suite of that name, or null; never opens one.
  std::shared_ptr<platform::UserDefaults> groupDefaults(const std::string& name) const;

  // Named suites, looked up in the cache only.
  void setObject(const Value& value, const std::string& group, const std::string& key);
  std::optional<Value> object(const std::string& group, const std::string& key) const;
  void removeObject(const std::string& group, const std::string& key);
  std::optional<std::string> string(const std::string& group, const std::string& key) const;
  std::optional<Value::Array> array(const std::string& group, const std::string& key) const;
  std::optional<Value::Dict> dictionary(const std::string& group, const std::string& key) const;
  std::optional<Bytes> data(const std::string& group, const std::string& key) const;
  void setInteger(std::int64_t value, const std::string& group, const std::string& key);
  std::int64_t integer(const std::string& group, const std::string& key) const;
  void setFloat(float value, const std::string& group, const std::string& key);
  float floatValue(const std::string& group, const std::string& key) const;
  void setDouble(double value, const std::string& group, const std::string& key);
  double doubleValue(const std::string& group, const std::string& key) const;
  void setBool(bool value, const std::string& group, const std::string& key);
  bool boolean(const std::string& group, const std::string& key) const;
  void setURL(const std::optional<URL>& url, const std::string& group, const std::string& key);
  std::optional<URL> url(const std::string& group, const std::string& key) const;
  void setObjectsWithKeys(const Value::Dict& values, const std::string& group);

 private:
  platform::UserDefaults* cached(const std::string& group) const;

  std::shared_ptr<platform::UserDefaults> groupDefaults_;
  std::map<std::string, std::shared_ptr<platform::UserDefaults>> groupDefaultsDict_;
};

}  // namespace QVUserDefaults
