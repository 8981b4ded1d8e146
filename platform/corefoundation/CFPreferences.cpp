/*
 * Keeps an in-process view of preference domain files and of the changes made to them. Reads and
 * writes go through one shared table, keyed by host path and guarded by one mutex, in which each
 * domain holds the contents last read beside its pending changes. Setting a value touches memory
 * alone; a synchronise merges the pending changes into a fresh read and writes the file. The
 * public functions take the mutex, and the helpers that receive the table or a domain rely on it
 * being held.
 */
#include "platform/corefoundation/CFPreferences.h"


#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {

namespace {

// One domain file as this process knows it: what it read last and what it has not written yet
// (a value to store, or none to remove the key).
struct DomainState {
  Value::Dict stored;
  bool loaded = false;
  // A key mapped to an empty optional is a pending removal, which differs from a key that is
  // absent and so unchanged.
  std::map<std::string, std::optional<Value>> pending;
};

struct Preferences {
  std::mutex mutex;
  // By the file's host path, so that another root or home is another domain.
  std::map<std::string, DomainState> domains;
  // Synchronisations left before they fail; none: they never do.
  std::optional<unsigned> successesLeft;
};

// Allocated once and not destroyed, so calls made while static objects are being torn down still
// find it.
Preferences& preferences() {
  static Preferences* const shared = new Preferences;
  return *shared;
}

bool isOffered(const std::string& applicationID, std::string_view userName, std::string_view hostName) {
  // The name becomes part of a file path: a slash or a dot name would lead to another directory,
  // and a null byte would cut the path short.
  bool oneComponent = !applicationID.empty() && applicationID != "." && applicationID != ".." &&
                      applicationID.find('/') == std::string::npos && applicationID.find('\0') == std::string::npos;
  return oneComponent && userName == kCFPreferencesCurrentUser && hostName == kCFPreferencesAnyHost;
}

std::string hostPathOf(const std::string& applicationID) {
  return Root::map(UserDefaults::pathOfDomain(applicationID));
}

// The reference stays good as other domains are added, because map nodes do not move, but it may
// be used only under the mutex. A file that cannot be read counts as empty here.
DomainState& loadedDomain(Preferences& all, const std::string& hostPath) {
  auto& domain = all.domains[hostPath];
  if (!domain.loaded) {
    domain.stored = PropertyList::readDomainFile(hostPath).value_or(Value::Dict{});
    domain.loaded = true;
  }
  return domain;
}

// Counts down when a limit is set: with 2, two calls return true (2 to 1 to 0) and the third
// returns false, leaving the count at 0.
bool consumeSuccess(Preferences& all) {
  if (!all.successesLeft) return true;
  if (*all.successesLeft == 0) return false;
  --*all.successesLeft;
  return true;
}

// Returning false at either exit leaves both the stored copy and the pending changes as they were,
// so a later synchronise can try again.
bool writeMerged(DomainState& domain, const std::string& hostPath) {
  auto stored = PropertyList::readDomainFile(hostPath);
  if (!stored) return false;
  for (const auto& [key, change] : domain.pending) {
    if (change)
      (*stored)[key] = *change;
    else
      stored->erase(key);
  }
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ignored);
  if (!PropertyList::writeFile(hostPath, Value(*stored), PropertyList::Format::Binary)) return false;
  domain.stored = std::move(*stored);
  domain.pending.clear();
  return true;
}

}  // namespace

std::optional<Value> CFPreferencesCopyValue(const std::string& key, const std::string& applicationID,
                                            std::string_view userName, std::string_view hostName) {
  if (!isOffered(applicationID, userName, hostName)) return std::nullopt;
  auto& all = preferences();
  std::lock_guard lock(all.mutex);
  auto& domain = loadedDomain(all, hostPathOf(applicationID));
  // A pending removal ends the lookup here with none, instead of falling through to the stored
  // value it hides.
  if (auto change = domain.pending.find(key); change != domain.pending.end()) return change->second;
  auto found = domain.stored.find(key);
  if (found == domain.stored.end()) return std::nullopt;
  return found->second;
}

void CFPreferencesSetValue(const std::string& key, std::optional<Value> value, const std::string& applicationID,
                           std::string_view userName, std::string_view hostName) {
  if (!isOffered(applicationID, userName, hostName)) return;
  auto& all = preferences();
  std::lock_guard lock(all.mutex);
  loadedDomain(all, hostPathOf(applicationID)).pending[key] = std::move(value);
}

bool CFPreferencesSynchronize(const std::string& applicationID, std::string_view userName,
                              std::string_view hostName) {
  if (!isOffered(applicationID, userName, hostName)) return false;
  auto& all = preferences();
  std::lock_guard lock(all.mutex);
  if (!consumeSuccess(all)) return false;
  const std::string hostPath = hostPathOf(applicationID);
  auto& domain = loadedDomain(all, hostPath);
  if (!domain.pending.empty()) return writeMerged(domain, hostPath);
  auto stored = PropertyList::readDomainFile(hostPath);
  if (!stored) return false;
  domain.stored = std::move(*stored);
  return true;
}

ScopedPreferencesSynchronizeFault::ScopedPreferencesSynchronizeFault(unsigned successes) {
  auto& all = preferences();
  std::lock_guard lock(all.mutex);
  // Keeps what is left of the outer scope's count: an outer 3 with one used is saved as 2 and
  // comes back as 2.
  previous_ = std::exchange(all.successesLeft, successes);
}

ScopedPreferencesSynchronizeFault::~ScopedPreferencesSynchronizeFault() {
  auto& all = preferences();
  std::lock_guard lock(all.mutex);
  all.successesLeft = previous_;
}

}  // namespace platform
