#include "Sources/QVKit/User.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/foundation/ConsoleUser.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDatabase.h"

namespace QVKit {
namespace {

bool isLoginWindowName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name == "loginwindow";
}

}  // namespace

std::string User::home() {
  uid_t consoleUid = 0;
  auto console = platform::SCDynamicStoreCopyConsoleUser(&consoleUid);
  const bool somebodyAtTheScreen = console && !console->empty() && !isLoginWindowName(*console);
  auto entry = platform::getpwuid(somebodyAtTheScreen ? consoleUid : getuid());
  if (entry && !entry->home.empty()) return entry->home;
  return platform::NSHomeDirectory();
}

std::string User::name() {
  std::string path = home();
  size_t slash = path.rfind('/');
  // "/Users/anna" gives "anna"; a path without a slash is returned whole.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string User::fullName() { return platform::NSFullUserName(); }

std::string User::loginName() { return platform::NSUserName(); }

bool User::isLoginWindow() {
  auto console = platform::SCDynamicStoreCopyConsoleUser();
  return !console || isLoginWindowName(*console);
}

}  // namespace QVKit
