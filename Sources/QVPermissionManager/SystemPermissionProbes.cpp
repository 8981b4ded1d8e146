// The system's answers: the trust test, the protected files, and the window list.

#include "Sources/QVPermissionManager/SystemPermissionProbes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "Sources/QVPermissionManager/PermissionProbes.h"
#include "platform/appkit/NSRunningApplication.h"
#include "platform/carbon/Accessibility.h"
#include "platform/coregraphics/CGWindowList.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/ProtectedPlaces.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDatabase.h"

namespace QVPermissionManager {
namespace {

bool isSandboxed() { return std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr; }

// The folder whose Safari files tell: in a sandbox the account's own home from the user database
// (the process's home is its container there). None when a sandboxed account has no home.
std::optional<std::string> fullDiskAccessHome() {
  if (!isSandboxed()) return platform::NSHomeDirectory();
  auto user = platform::getpwuid(::getuid());
  if (user && !user->home.empty()) return user->home;
  std::fputs("Failed to retrieve home directory in sandbox mode.\n", stderr);
  return std::nullopt;
}

// Opened without reading; non-blocking so that a FIFO in a candidate's place answers at once.
bool opens(const std::string& path) {
  int descriptor = platform::posixOpen(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor == -1) return false;
  ::close(descriptor);
  return true;
}

bool fullDiskAccessGranted() {
  for (const auto& candidate : fullDiskAccessCandidates())
    if (opens(candidate)) return true;
  return false;
}

std::optional<pid_t> ownerOf(const platform::Value& window) {
  const platform::Value* owner = window.find(platform::kCGWindowOwnerPID);
  if (!owner) return std::nullopt;
  constexpr auto low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
  if (auto value = owner->integer(); value && *value >= low && *value <= high) return static_cast<pid_t>(*value);
  if (auto value = owner->unsignedInteger(); value && *value <= static_cast<std::uint64_t>(high))
    return static_cast<pid_t>(*value);
  return std::nullopt;
}

// A named window of another application that is not the Dock: only visible with the grant.
bool countsAsGranted(const platform::Value& window, pid_t ownPid) {
  if (!window.find(platform::kCGWindowName)) return false;
  auto owner = ownerOf(window);
  if (!owner || *owner == ownPid) return false;
  auto application = platform::NSRunningApplication::withProcessIdentifier(*owner);
  auto executable = application ? application->executableURL() : std::nullopt;
  return executable && executable->lastPathComponent() != "Dock";
}

bool screenCaptureGranted() {
  if (!platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 15, 0})) return true;
  auto current = platform::NSRunningApplication::current();
  const pid_t ownPid = current ? current->processIdentifier() : ::getpid();
  auto windows = platform::CGWindowListCopyWindowInfo(platform::kCGWindowListExcludeDesktopElements,
                                                      platform::kCGNullWindowID);
  if (!windows) return false;
  for (const auto& window : *windows)
    if (window.dict() && countsAsGranted(window, ownPid)) return true;
  return false;
}

class SystemPermissionProbes final : public PermissionProbes {
 public:
  bool accessibility() override { return platform::AXIsProcessTrusted(); }
  bool fullDiskAccess() override { return fullDiskAccessGranted(); }
  bool screenCapture() override { return screenCaptureGranted(); }
};

}  // namespace

std::vector<std::string> fullDiskAccessCandidates() {
  std::vector<std::string> candidates;
  if (auto home = fullDiskAccessHome()) {
    candidates.push_back(*home + "/Library/Safari/CloudTabs.db");
    candidates.push_back(*home + "/Library/Safari/Bookmarks.plist");
  }
  candidates.push_back("/Library/Application Support/com.apple.TCC/TCC.db");
  candidates.push_back("/Library/Preferences/com.apple.TimeMachine.plist");
  return candidates;
}

PermissionProbes& PermissionProbes::system() {
  static SystemPermissionProbes probes;
  return probes;
}

}  // namespace QVPermissionManager
