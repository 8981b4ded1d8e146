#pragma once
// Where the simulated Mac keeps its facts: the macOS paths below are mapped under
// the root (Root.h), so a test sets a fact by writing the file.
//
//   OS version       SystemVersion.plist, key "ProductVersion" ("26.1"); missing: "26.0"
//   console user     one line "NAME UID"; absent file: nobody at the screen
//   user database    passwd(5) format; the real one when the root is "/"
//   home folders     from the user database, with the macOS layout below them
//   computer name    preferences.plist, "System" > "System" > "ComputerName"; missing: where the
//                    root is "/", Linux's pretty host name, else its host name (NSHost.h)
//   I/O Registry     one property list per plane, the plane's root entry as "ioreg -a -l -p
//                    PLANE" writes it; missing: where the root is "/", an IOPlatformExpertDevice
//                    from Linux's DMI table, else an empty plane (IORegistryEntry.h)
//   sysctl values    a dictionary of name -> text or integer; missing names: where the root is
//                    "/", Linux's own answers, else none (Sysctl.h)

namespace platform::Facts {

inline constexpr const char* SystemVersionPlist = "/System/Library/CoreServices/SystemVersion.plist";
inline constexpr const char* DefaultProductVersion = "26.0";
inline constexpr const char* ConsoleUserFile = "/private/var/run/console_user";
inline constexpr const char* UserDatabase = "/etc/passwd";
inline constexpr const char* ComputerNamePreferences = "/Library/Preferences/SystemConfiguration/preferences.plist";
inline constexpr const char* IORegistryServicePlane = "/private/var/run/ioreg/IOService.plist";
inline constexpr const char* IORegistryDeviceTreePlane = "/private/var/run/ioreg/IODeviceTree.plist";
inline constexpr const char* SysctlFacts = "/private/var/run/sysctl.plist";

}  // namespace platform::Facts
