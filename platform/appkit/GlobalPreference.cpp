/*
 * Looks a key up in the global defaults domain on each call and gives none both for a missing
 * domain and for a missing key.
 */
#include "platform/appkit/GlobalPreference.h"

#include "platform/foundation/UserDefaults.h"

namespace platform {

std::optional<Value> globalPreference(const std::string& key) {
  auto global = UserDefaults::standard().persistentDomain(UserDefaults::globalDomainName);
  if (!global) return std::nullopt;
  auto found = global->find(key);
  if (found == global->end()) return std::nullopt;
  return found->second;
}

}  // namespace platform
