#pragma once
// SCDynamicStoreCopyConsoleUser: who is logged in at the Mac's screen.
//
// The simulated Mac keeps the fact in the root's "/private/var/run/console_user", one line
// "NAME UID" (NAME may be "loginwindow", or empty); no file means nobody is at the screen. On the
// real root ("/") without that file, the active session of logind's seat0 answers, a greeter
// session being the login window.

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform {

// The console user's short name, and through `uid` its user id; none when nobody is at the
// screen or the fact cannot be read.
std::optional<std::string> SCDynamicStoreCopyConsoleUser(uid_t* uid = nullptr);

}  // namespace platform
