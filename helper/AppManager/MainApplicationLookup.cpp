#include "helper/AppManager/MainApplicationLookup.h"

#include <utility>

namespace helper {

MainApplicationLookup::MainApplicationLookup(Scan scan) : scan_(std::move(scan)) {}

bool MainApplicationLookup::isRunning(const std::string& bundleIdentifier) {
  std::lock_guard lock(mutex_);
  if (last_ && bundleIdentifier_ == bundleIdentifier && last_->isStillTheSameProgram()) return true;
  last_.reset();
  bundleIdentifier_ = bundleIdentifier;
  auto found = scan_(bundleIdentifier);
  for (const auto& application : found) {
    if ((last_ = pinned(*application))) break;
  }
  return !found.empty();
}

std::optional<platform::PinnedProcess> MainApplicationLookup::pinned(const platform::NSRunningApplication& found) {
  auto process = platform::PinnedProcess::pin(found.processIdentifier());
  // The number may have gone to another process, or the process may have started another program,
  // between the scan and the pin.
  if (!process || process->executable() != platform::PinnedProcess::identityOf(found.executablePath().c_str())) {
    return std::nullopt;
  }
  return process;
}

}  // namespace helper
