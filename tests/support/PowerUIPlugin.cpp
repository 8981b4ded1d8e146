/*
 * Finds the built plug-in, links it into a temporary root at the framework's path and loads it
 * from there. The control object it hands out is reset at both ends of the scope, so state does
 * not carry over between tests.
 */
#include "tests/support/PowerUIPlugin.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

namespace {

std::filesystem::path buildFolder() {
  if (const char* fromEnvironment = std::getenv("QV_BUILD_DIR"); fromEnvironment && *fromEnvironment) {
    return fromEnvironment;
  }
  std::error_code error;
  auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  // Climbs from the program's folder to the nearest one holding CMakeCache.txt. If the link could
  // not be read, the path is empty and the loop is skipped.
  for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path()) {
    if (std::filesystem::exists(folder / "CMakeCache.txt", error)) return folder;
  }
  return {};
}

}  // namespace

std::string ScopedPowerUI::builtPlugin() { return (buildFolder() / "platform" / "powerui" / "PowerUI").string(); }

ScopedPowerUI::ScopedPowerUI(const TemporaryRoot& root) {
  std::filesystem::path installed = root.host(powerUIFrameworkPath);
  std::filesystem::create_directories(installed.parent_path());
  // Throws if the link already exists, so a root takes one instance.
  std::filesystem::create_symlink(builtPlugin(), installed);
  void* handle = ::dlopen(installed.c_str(), RTLD_NOW);
  auto entry = handle ? reinterpret_cast<platform::powerui::ControlFunction>(
                            ::dlsym(handle, platform::powerui::controlSymbol))
                      : nullptr;
  if (!entry) {
    const char* reason = ::dlerror();
    throw std::runtime_error("cannot load the PowerUI plug-in " + builtPlugin() + ": " + (reason ? reason : "no entry"));
  }
  // Nothing here unloads the plug-in, so this pointer stays usable until the destructor.
  control_ = entry();
  control_->reset();
}

ScopedPowerUI::~ScopedPowerUI() { control_->reset(); }

}  // namespace testsupport
