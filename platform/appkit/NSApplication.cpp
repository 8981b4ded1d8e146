#include "platform/appkit/NSApplication.h"

#include "platform/foundation/UserDefaults.h"

namespace platform {
namespace {

struct SharedApplication {
  std::mutex mutex;
  std::shared_ptr<NSApplication> application;
};

SharedApplication& sharedApplication() {
  static auto* shared = new SharedApplication();
  return *shared;
}

bool systemIsDark() {
  auto global = UserDefaults::standard().persistentDomain(UserDefaults::globalDomainName);
  if (!global) return false;
  auto style = global->find("AppleInterfaceStyle");
  return style != global->end() && style->second.string() && *style->second.string() == "Dark";
}

}  // namespace

NSApplication& NSApplication::shared() {
  SharedApplication& shared = sharedApplication();
  std::lock_guard lock(shared.mutex);
  if (!shared.application) shared.application = std::make_shared<NSApplication>();
  return *shared.application;
}

std::shared_ptr<NSApplication> NSApplication::replaceSharedForTesting(std::shared_ptr<NSApplication> application) {
  SharedApplication& shared = sharedApplication();
  std::lock_guard lock(shared.mutex);
  shared.application.swap(application);
  return application;
}

std::shared_ptr<NSApplication> NSApp() {
  SharedApplication& shared = sharedApplication();
  std::lock_guard lock(shared.mutex);
  return shared.application;
}

std::optional<NSAppearance> NSApplication::appearance() const {
  std::lock_guard lock(mutex_);
  return appearance_;
}

void NSApplication::setAppearance(std::optional<NSAppearance> appearance) {
  std::lock_guard lock(mutex_);
  appearance_ = std::move(appearance);
}

NSAppearance NSApplication::effectiveAppearance() const {
  if (auto set = appearance()) return *set;
  return NSAppearance(systemIsDark() ? NSAppearanceNameDarkAqua : NSAppearanceNameAqua);
}

std::shared_ptr<NSMenu> NSApplication::mainMenu() const {
  std::lock_guard lock(mutex_);
  return mainMenu_;
}

void NSApplication::setMainMenu(std::shared_ptr<NSMenu> menu) {
  std::lock_guard lock(mutex_);
  mainMenu_ = std::move(menu);
}

}  // namespace platform
