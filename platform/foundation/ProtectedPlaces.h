#pragma once
// The places of the simulated Mac that only a client with Full Disk Access may read, as the system
// enforces it: "~/Library/Safari", "~/Library/Mail", "~/Library/Messages",
// "~/Library/Application Support/com.apple.TCC" (for the process's home, its user-database home
// and every "/Users/<name>"), "/Library/Application Support/com.apple.TCC" and
// "/Library/Preferences/com.apple.TimeMachine.plist", each with everything below it. Without the
// client's "kTCCServiceSystemPolicyAllFiles" grant in the privacy facts an open is refused with
// EPERM whether or not the file is there, so the refusal holds for every user, root included. The
// facts reader is the system itself and is not held to it.

#include <string>

namespace platform {

// Whether the macOS path (symbolic links resolved under the root) lies in a protected place.
bool isProtectedPlace(const std::string& macPath);
// Whether the process may read the place at the path now (granted, or not protected).
bool mayReadPlace(const std::string& macPath);
// open(2) of a macOS path under the root: -1 with errno EPERM for a protected place without the
// grant, else the call's own answer.
int posixOpen(const std::string& macPath, int flags);

}  // namespace platform
