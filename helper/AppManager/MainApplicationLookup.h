#pragma once
// Whether the main application runs, asked on every control pass. Looking through every process
// under /proc costs about a millisecond, so the process found last is remembered (pinned, see
// PinnedProcess.h) and confirmed first; the processes are looked through again only once it has
// gone or runs another program. Which processes count at all is the scan's business.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/NSRunningApplication.h"
#include "platform/appkit/PinnedProcess.h"

namespace helper {

class MainApplicationLookup {
 public:
  // The running processes of a bundle, as the workspace reports them.
  using Scan = std::function<std::vector<platform::NSRunningApplication::Ref>(const std::string& bundleIdentifier)>;

  explicit MainApplicationLookup(Scan scan = &platform::NSRunningApplication::runningApplicationsWithBundleIdentifier);

  // Whether a process of that bundle runs. Safe from any thread.
  bool isRunning(const std::string& bundleIdentifier);

 private:
  // A found process, pinned when it still runs the executable it was found with.
  static std::optional<platform::PinnedProcess> pinned(const platform::NSRunningApplication& found);

  Scan scan_;
  std::mutex mutex_;
  std::string bundleIdentifier_;
  std::optional<platform::PinnedProcess> last_;
};

}  // namespace helper
