#pragma once
// NSApplication: the program's one shared application object. A process that never asks for
// it (a daemon) has none, and NSApp() is then null.

#include <memory>
#include <mutex>
#include <optional>

#include "platform/appkit/NSAppearance.h"
#include "platform/appkit/NSMenu.h"
#include "platform/foundation/Object.h"

namespace platform {

class NSApplication : public Object {
 public:
  // Creates the shared application on first use.
  static NSApplication& shared();
  // Tests only: makes `application` the shared one (null: the process has none again) and
  // returns the one it replaces.
  static std::shared_ptr<NSApplication> replaceSharedForTesting(std::shared_ptr<NSApplication> application);

  NSApplication() = default;

  // The appearance set for the application; none follows the system.
  std::optional<NSAppearance> appearance() const;
  void setAppearance(std::optional<NSAppearance> appearance);
  // The set appearance, else the system's: dark when the global domain's "AppleInterfaceStyle"
  // is "Dark".
  NSAppearance effectiveAppearance() const;

  // The menu of the menu bar; none until the program sets one.
  std::shared_ptr<NSMenu> mainMenu() const;
  void setMainMenu(std::shared_ptr<NSMenu> menu);

 private:
  mutable std::mutex mutex_;
  std::optional<NSAppearance> appearance_;
  std::shared_ptr<NSMenu> mainMenu_;
};

// The shared application, or null when the process has none.
std::shared_ptr<NSApplication> NSApp();

}  // namespace platform
