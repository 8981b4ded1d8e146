#pragma once
// Where the simulated Mac keeps its facts: the macOS paths below are mapped under
// the root (Root.h), so a test sets a fact by writing the file.
//
//   OS version       SystemVersion.plist, key "ProductVersion" ("26.1"); missing: "26.0"
//   console user     one line "NAME UID"; absent file: nobody at the screen
//   user database    passwd(5) format; the real one when the root is "/"
//   home folders     from the user database, with the macOS layout below them

namespace platform::Facts {

inline constexpr const char* SystemVersionPlist = "/System/Library/CoreServices/SystemVersion.plist";
inline constexpr const char* DefaultProductVersion = "26.0";
inline constexpr const char* ConsoleUserFile = "/private/var/run/console_user";
inline constexpr const char* UserDatabase = "/etc/passwd";

}  // namespace platform::Facts
