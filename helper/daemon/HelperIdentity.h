#pragma once
// The helper's fixed names: its Mach service and launchd label, and the two files its
// installation put in place.

namespace helper::HelperIdentity {

inline constexpr const char* machServiceName = "com.Tolvane.Voltmere.Helper";
inline constexpr const char* executablePath = "/Library/PrivilegedHelperTools/com.Tolvane.Voltmere.Helper";
inline constexpr const char* jobFilePath = "/Library/LaunchDaemons/com.Tolvane.Voltmere.Helper.plist";
inline constexpr const char* launchctlPath = "/bin/launchctl";

}  // namespace helper::HelperIdentity
