// The window server's list is a file under the simulated Mac's root that anyone may have written:
// whatever its bytes, listing gives windows or nothing, every listed window has its number and
// on-screen flag, a filtered list is part of the whole one, and the Screen Recording probe that
// walks it answers without fault.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Sources/QVPermissionManager/QVPermissionManager.h"
#include "platform/coregraphics/CGWindowList.h"
#include "platform/foundation/Root.h"

namespace {

// One root for the whole run, in a fresh temporary folder removed at exit.
struct FuzzRoot {
  FuzzRoot() : folder((std::filesystem::temp_directory_path() / ("WindowListFuzzer." + std::to_string(getpid()))).string()) {
    std::filesystem::create_directories(folder + "/private/var/run/WindowServer");
    platform::Root::overrideForTesting(folder);
  }
  ~FuzzRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  const std::string folder;
};

const std::string& fuzzRoot() {
  static const FuzzRoot root;
  return root.folder;
}

void checkListed(const platform::Value::Array& list) {
  for (const auto& window : list) {
    if (!window.dict() || !window.find(platform::kCGWindowNumber) || !window.find(platform::kCGWindowIsOnscreen))
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string root = fuzzRoot();
  {
    std::ofstream file(root + platform::windowServerListPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto all = platform::CGWindowListCopyWindowInfo(platform::kCGWindowListOptionAll, platform::kCGNullWindowID);
  auto shown = platform::CGWindowListCopyWindowInfo(
      platform::kCGWindowListOptionOnScreenOnly | platform::kCGWindowListExcludeDesktopElements, platform::kCGNullWindowID);
  if (all.has_value() != shown.has_value()) __builtin_trap();
  if (all) {
    checkListed(*all);
    if (shown->size() > all->size()) __builtin_trap();
  }
  QVPermissionManager::QVPermissionManager::shared()->getScreenCaptureIsEnabled();
  return 0;
}
