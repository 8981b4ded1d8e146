#pragma once
// Core Foundation preferences of one domain for the process's own user and any host: the domain's
// property list "<home>/Library/Preferences/<domain>.plist" of the process user (under the simulated
// Mac's root), as UserDefaults keeps it. Reads see the changes not yet synchronised; a synchronise
// writes them over a fresh read of the file (another process may have written it meanwhile), or,
// with nothing pending, reads the file afresh. Other users and the current host only are not
// offered here: those calls read nothing, store nothing and fail to synchronise. Thread-safe.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

inline constexpr std::string_view kCFPreferencesCurrentUser = "kCFPreferencesCurrentUser";
inline constexpr std::string_view kCFPreferencesAnyUser = "kCFPreferencesAnyUser";
inline constexpr std::string_view kCFPreferencesCurrentHost = "kCFPreferencesCurrentHost";
inline constexpr std::string_view kCFPreferencesAnyHost = "kCFPreferencesAnyHost";

// None when the key has no value. A domain name must be one path component.
std::optional<Value> CFPreferencesCopyValue(const std::string& key, const std::string& applicationID,
                                            std::string_view userName, std::string_view hostName);
// None removes the key.
void CFPreferencesSetValue(const std::string& key, std::optional<Value> value, const std::string& applicationID,
                           std::string_view userName, std::string_view hostName);
// False when the file could not be written (the changes then stay pending) or cannot be read.
bool CFPreferencesSynchronize(const std::string& applicationID, std::string_view userName, std::string_view hostName);

// Tests: while this lives, the first `successes` synchronisations succeed and every later one fails,
// changing nothing. Scopes nest.
class ScopedPreferencesSynchronizeFault {
 public:
  explicit ScopedPreferencesSynchronizeFault(unsigned successes = 0);
  ~ScopedPreferencesSynchronizeFault();
  ScopedPreferencesSynchronizeFault(const ScopedPreferencesSynchronizeFault&) = delete;
  ScopedPreferencesSynchronizeFault& operator=(const ScopedPreferencesSynchronizeFault&) = delete;

 private:
  std::optional<unsigned> previous_;
};

}  // namespace platform
