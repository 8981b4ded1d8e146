#pragma once
// The privacy permissions of the simulated Mac (what System Settings > Privacy & Security grants):
// "/Library/Application Support/com.apple.TCC/TCC.db" under the root, a property list of ours,
// service -> client -> Boolean. The client is the process's bundle identifier, else its executable
// path. The file is read on every call; missing or unreadable, nothing is granted.

#include <string>

namespace platform {

inline constexpr const char* privacyFactsPath = "/Library/Application Support/com.apple.TCC/TCC.db";
inline constexpr const char* kTCCServiceAccessibility = "kTCCServiceAccessibility";
inline constexpr const char* kTCCServiceSystemPolicyAllFiles = "kTCCServiceSystemPolicyAllFiles";
inline constexpr const char* kTCCServiceScreenCapture = "kTCCServiceScreenCapture";

bool isPrivacyServiceGranted(const std::string& service);
// How this process is named in the facts; empty when it has no name.
std::string privacyClientName();

// What the system does when an application asks for a service it decides on: the client is listed
// under the service as not allowed, unless it is listed already; the user may allow it later. False
// when the facts cannot be written: no privacy database folder (it is never made here), or the
// process has no name.
bool listPrivacyClientAsAsking(const std::string& service);

}  // namespace platform
