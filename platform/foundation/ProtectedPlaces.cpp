/*
 * Decides whether a macOS path lies in one of a fixed set of guarded folders, and refuses to open
 * such a path without the privacy grant. A path is first brought to one resolved macOS form, then
 * compared with the system places and with the home places joined to each candidate home.
 * posixOpen asks mayReadPlace before it touches the file and maps the path to the host only after
 * that.
 */
#include "platform/foundation/ProtectedPlaces.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/foundation/PrivacyFacts.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDatabase.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* homePlaces[] = {"Library/Safari", "Library/Mail", "Library/Messages",
                                      "Library/Application Support/com.apple.TCC"};
constexpr const char* systemPlaces[] = {"/Library/Application Support/com.apple.TCC",
                                        "/Library/Preferences/com.apple.TimeMachine.plist"};

// Compares whole components, so "/Library/Mail2" is not within "/Library/Mail", while the place
// itself counts as within. The mismatch stops at the shorter of the two, so a path that ends above
// the place leaves placeEnd short of the end.
bool isWithin(const fs::path& path, const fs::path& place) {
  auto [placeEnd, pathAt] = std::mismatch(place.begin(), place.end(), path.begin(), path.end());
  return placeEnd == place.end();
}

// The macOS path with "." and ".." resolved and, where the file or its folders exist under the
// root, symbolic links followed, so that no other name reaches a protected place.
fs::path resolvedMacPath(const std::string& macPath) {
  std::error_code error;
  fs::path host = fs::weakly_canonical(Root::map(macPath), error);
  // If resolving fails, or the result has no macOS name under the root, the path is judged by its
  // spelling alone.
  if (!error)
    if (auto mac = Root::unmap(host.string())) return fs::path(*mac);
  return fs::path(macPath).lexically_normal();
}

std::vector<fs::path> knownHomes() {
  std::vector<fs::path> homes = {fs::path(NSHomeDirectory()).lexically_normal()};
  if (auto user = getpwuid(::getuid()); user && !user->home.empty()) homes.push_back(fs::path(user->home).lexically_normal());
  return homes;
}

// "/Users/<name>": any account's home.
bool isUsersHome(const fs::path& home) {
  auto part = home.begin();
  return home.is_absolute() && std::distance(home.begin(), home.end()) == 3 && (++part)->string() == "Users";
}

bool isInHomePlace(const fs::path& path) {
  std::vector<fs::path> homes = knownHomes();
  auto parts = path.begin();
  // The leading "/" counts as a component: "/Users/ann/Library/Mail" has five, and the first three
  // rebuild "/Users/ann". A shorter path cannot name a home this way.
  if (std::distance(path.begin(), path.end()) >= 3) {
    fs::path usersHome = *parts++;
    usersHome /= *parts++;
    usersHome /= *parts;
    if (isUsersHome(usersHome)) homes.push_back(usersHome);
  }
  for (const auto& home : homes)
    for (const char* place : homePlaces)
      if (isWithin(path, home / place)) return true;
  return false;
}

}  // namespace

bool isProtectedPlace(const std::string& macPath) {
  fs::path path = resolvedMacPath(macPath);
  for (const char* place : systemPlaces)
    if (isWithin(path, place)) return true;
  return isInHomePlace(path);
}

bool mayReadPlace(const std::string& macPath) {
  return !isProtectedPlace(macPath) || isPrivacyServiceGranted(kTCCServiceSystemPolicyAllFiles);
}

int posixOpen(const std::string& macPath, int flags) {
  if (!mayReadPlace(macPath)) {
    errno = EPERM;
    return -1;
  }
  return ::open(Root::map(macPath).c_str(), flags);
}

}  // namespace platform
