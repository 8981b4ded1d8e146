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

}  // namespace platform
