#pragma once
// UserDefaults: a domain of user preferences, as Foundation's UserDefaults.
//
// Each domain is one property-list file, "<home>/Library/Preferences/<domain>.plist" in the home
// of the process's user (under the simulated Mac's root); the global domain "NSGlobalDomain" is
// ".GlobalPreferences.plist" there. A read looks in the own domain, then in the global one.
// Changes are kept in memory until synchronize() writes them; another process may write the
// same files, so synchronize() merges the changes into what is on disk and otherwise reads the
// files afresh. A file is written only when its contents change, atomically. Thread-safe.
//
// A named suite (suite()) is a domain of its own, read before the global one, as
// initWithSuiteName: opens it.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace platform {

class UserDefaults {
 public:
  static constexpr const char* globalDomainName = "NSGlobalDomain";

  // The program's own domain: the main bundle's identifier, or the process name without one
  // (looked up at each use, so that a test's main bundle counts).
  static UserDefaults& standard();
  explicit UserDefaults(std::string domain);
  // As initWithSuiteName:, a new object for the suite's domain each time. None for the names
  // the platform refuses: the program's own identifier and the global domain; none too for a
  // name that cannot name a domain's file (empty, or holding a "/").
  static std::shared_ptr<UserDefaults> suite(const std::string& suiteName);
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  std::string domain() const;
  // The macOS path of a domain's file.
  static std::string pathOfDomain(const std::string& domain);

  std::optional<Value> object(const std::string& key);
  // Text as it is, a number as its decimal text; none for anything else.
  std::optional<std::string> string(const std::string& key);
  // A number (a Real truncated, out-of-range values at the type's ends) or a text read as
  // NSString's integerValue; 0 for anything else.
  std::int64_t integer(const std::string& key);
  // A number other than 0, or a text that NSString's boolValue reads as true ("YES", "true",
  // "1"...); false for anything else.
  bool boolean(const std::string& key);
  // A number, or a text read as NSString's doubleValue; 0 for anything else.
  double doubleValue(const std::string& key);
  // doubleValue, narrowed; beyond the float range it is infinite, as NSNumber's floatValue.
  float floatValue(const std::string& key);
  std::optional<Value::Array> array(const std::string& key);
  std::optional<Value::Dict> dictionary(const std::string& key);
  // Data only.
  std::optional<Bytes> data(const std::string& key);
  // A URL stored by setURL (its keyed archive, KeyedArchiver.h), or a text that is a path
  // ("~" expanded) as a file URL; none for anything else.
  std::optional<URL> url(const std::string& key);

  // Null removes the key, as setting nil does. Any other value without a property-list form
  // (PropertyList.h: a text with a NUL or not UTF-8, a null or an object inside, a date out of
  // range, too deep) is refused with a log line and changes nothing.
  void set(const std::string& key, Value value);
  void removeObject(const std::string& key);
  // Stores the URL as the platform does, as its keyed archive; none removes the key.
  void setURL(const std::string& key, const std::optional<URL>& url);

  // Writes the pending changes (atomically, over a fresh read of the file) or, with none,
  // reads the files again. False when the write failed; the changes then stay pending.
  bool synchronize();

  // The stored contents of a domain, read from its file now; none when it has no file.
  std::optional<Value::Dict> persistentDomain(const std::string& domain) const;

 private:
  struct LoadedDomain {
    std::string hostPath;
    Value::Dict values;
  };

  UserDefaults() = default;
  std::string currentDomain() const;
  // The files are loaded on first use and again whenever they move (another root or home).
  const Value::Dict& loaded(std::optional<LoadedDomain>& cache, const std::string& domain);
  Value::Dict withPendingChanges(Value::Dict stored) const;

  std::optional<std::string> fixedDomain_;
  mutable std::mutex mutex_;
  std::optional<LoadedDomain> own_;
  std::optional<LoadedDomain> global_;
  // A value to store, or none to remove the key.
  std::map<std::string, std::optional<Value>> pending_;
};

}  // namespace platform
