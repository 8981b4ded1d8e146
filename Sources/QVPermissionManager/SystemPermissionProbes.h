#pragma once
// The steps of the system's probes that tests look at on their own.

#include <string>
#include <vector>

namespace QVPermissionManager {

// The files whose opening tells Full Disk Access, in the order they are tried: the two Safari files
// of the home (the account's home from the user database in a sandbox), then the two system files.
// A sandboxed account without a home prints "Failed to retrieve home directory in sandbox mode."
// and gives only the system files.
std::vector<std::string> fullDiskAccessCandidates();

}  // namespace QVPermissionManager
