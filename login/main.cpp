// Moravel, the login item: the system starts it at login, and it brings the main application up.

#include <memory>

#include "login/AppDelegate.h"
#include "platform/appkit/NSApplication.h"

int main(int argc, char* argv[]) {
  // The application holds its delegate weakly; this one lives as long as the process.
  auto delegate = std::make_shared<AppDelegate>();
  platform::NSApplication::shared().setDelegate(delegate);
  return platform::NSApplicationMain(argc, argv);
}
