#pragma once
// Foundation's path utilities: the standard folders of the macOS layout and the process user's
// home, name and full name. Paths are macOS paths (see Root.h); homes come from the user
// database under the root.

#include <string>
#include <vector>

namespace platform {

enum class NSSearchPathDirectory {
  ApplicationSupportDirectory,
  CachesDirectory,
  DocumentDirectory,
  LibraryDirectory,
};

enum NSSearchPathDomainMask : unsigned {
  NSUserDomainMask = 1,
  NSLocalDomainMask = 2,
  NSNetworkDomainMask = 4,
  NSSystemDomainMask = 8,
  NSAllDomainsMask = 0x0ffff,
};

// One path per domain in the mask that has such a folder, user domain first; the user domain's
// paths start with "~" unless `expandTilde`.
std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory,
                                                             unsigned domainMask, bool expandTilde);

// The home of the process's user: its user-database entry, else $HOME, else "/".
std::string NSHomeDirectory();
// The process user's short name: its user-database entry, else $USER, else the empty text.
std::string NSUserName();
// The process user's full name (the first field of the entry's comment); empty when unknown.
std::string NSFullUserName();

// NSString's expandingTildeInPath: a leading "~" or "~/" is the process user's home, "~name"
// that user's home; an unknown user keeps the "~", as does any other text.
std::string expandingTildeInPath(const std::string& path);

}  // namespace platform
