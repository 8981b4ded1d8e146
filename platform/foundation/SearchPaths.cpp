/*
 * Builds the standard folder paths for each requested domain and answers who the process's user
 * is. A small layout record describes each folder, and NSSearchPathForDirectoriesInDomains turns
 * it into one path per domain bit. Home, short name and full name look up the user database by
 * real user id on each call. Tilde expansion goes through NSHomeDirectory, so expanded search
 * paths agree with it.
 */
#include "platform/foundation/SearchPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/foundation/UserDatabase.h"

namespace platform {
namespace {

// A null belowLibrary stands for the Documents folder, which lies outside Library. It has to go
// together with userDomainOnly, because the other domains append the text without a null test.
struct DirectoryLayout {
  const char* belowLibrary;  // empty: the Library folder itself
  bool userDomainOnly;
};

DirectoryLayout layout(NSSearchPathDirectory directory) {
  switch (directory) {
    case NSSearchPathDirectory::ApplicationSupportDirectory: return {"/Application Support", false};
    case NSSearchPathDirectory::CachesDirectory: return {"/Caches", false};
    case NSSearchPathDirectory::DocumentDirectory: return {nullptr, true};
    case NSSearchPathDirectory::LibraryDirectory: return {"", false};
  }
  return {"", false};
}

std::string environmentText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::optional<Passwd> processUser() { return getpwuid(getuid()); }

std::string userDomainPath(const DirectoryLayout& where) {
  return where.belowLibrary ? std::string("~/Library") + where.belowLibrary : "~/Documents";
}

}  // namespace

std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory,
                                                             unsigned domainMask, bool expandTilde) {
  const DirectoryLayout where = layout(directory);
  std::vector<std::string> paths;
  if (domainMask & NSUserDomainMask) {
    std::string path = userDomainPath(where);
    paths.push_back(expandTilde ? expandingTildeInPath(path) : path);
  }
  // This return must stay ahead of the concatenation below, which cannot take the null
  // belowLibrary of the Documents folder.
  if (where.userDomainOnly) return paths;
  const std::string library = std::string("/Library") + where.belowLibrary;
  if (domainMask & NSLocalDomainMask) paths.push_back(library);
  // For the caches folder the three shared domains give "/Library/Caches",
  // "/Network/Library/Caches" and "/System/Library/Caches".
  if (domainMask & NSNetworkDomainMask) paths.push_back("/Network" + library);
  if (domainMask & NSSystemDomainMask) paths.push_back("/System" + library);
  return paths;
}

std::string NSHomeDirectory() {
  auto user = processUser();
  if (user && !user->home.empty()) return user->home;
  std::string home = environmentText("HOME");
  // A relative HOME is passed over, so this fallback yields an absolute path.
  return !home.empty() && home.front() == '/' ? home : "/";
}

std::string NSUserName() {
  auto user = processUser();
  return user ? user->name : environmentText("USER");
}

std::string NSFullUserName() {
  auto user = processUser();
  if (!user) return "";
  // Without a comma find gives npos, and substr then takes the whole text.
  return user->gecos.substr(0, user->gecos.find(','));
}

std::string expandingTildeInPath(const std::string& path) {
  if (path.empty() || path[0] != '~') return path;
  auto slash = path.find('/');
  // For "~ann/Music" the slash is at 4, so three characters from position 1 give "ann" and the
  // rest is "/Music".
  std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  std::string rest = slash == std::string::npos ? "" : path.substr(slash);
  std::optional<std::string> home;
  if (user.empty()) {
    home = NSHomeDirectory();
  } else if (auto entry = getpwnam(user)) {
    home = entry->home;
  }
  if (!home || home->empty()) return path;
  while (home->size() > 1 && home->back() == '/') home->pop_back();
  // With "/" as home, "~/Music" becomes "/Music" and not "//Music".
  if (*home == "/" && !rest.empty()) return rest;
  return *home + rest;
}

}  // namespace platform
