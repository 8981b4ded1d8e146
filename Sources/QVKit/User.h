#pragma once
// Who is at the Mac's screen, for code that runs as another account (the helper runs as
// root), and who runs this process. Every member is read afresh.

#include <string>

namespace QVKit {

struct User {
  // The console user's home; the process user's when nobody is logged in at the screen (or
  // the login window shows, or the name is empty), or when the entry has no home.
  static std::string home();
  // The last "/"-separated piece of home() (empty when home ends in "/").
  static std::string name();
  // The process user's full and short names.
  static std::string fullName();
  static std::string loginName();
  // Nobody is logged in at the screen. An empty console-user name counts as somebody.
  static bool isLoginWindow();
};

}  // namespace QVKit
