// launchctl: the simulated Mac's launchctl, a stand-in for tests and the demo. It records every call
// (CallLog.h) and keeps launchd's table of loaded jobs as files under the root (JobTable.h):
//
//   launchctl bootstrap system PATH   load the job described by the property list at PATH
//   launchctl load PATH               the same
//   launchctl bootout system LABEL    unload the job with that label (also "bootout system/LABEL")
//   launchctl unload PATH             unload the job that the property list at PATH names
//
// PATH is a path of the simulated Mac. Nothing is started or signalled, and no file outside the
// root is touched: it refuses to run at all (status 1) unless QV_PLATFORM_ROOT names an existing
// root other than "/".

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/launchctl/CallLog.h"
#include "tools/launchctl/Launchctl.h"

namespace {

bool hasSimulatedRoot() {
  const char* root = std::getenv("QV_PLATFORM_ROOT");
  if (!root || !*root) return false;
  std::error_code error;
  auto resolved = std::filesystem::canonical(root, error);
  return !error && resolved != "/" && std::filesystem::is_directory(resolved, error);
}

}  // namespace

int main(int argc, char** argv) {
  if (!hasSimulatedRoot()) {
    std::cerr << "launchctl: QV_PLATFORM_ROOT must name the simulated Mac's root (not \"/\"); this stand-in never "
                 "touches the real system\n";
    return 1;
  }
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!launchctl::CallLog::append(arguments)) {
    std::cerr << "launchctl: cannot write " << launchctl::CallLog::path << "\n";
    return 1;
  }
  return launchctl::Launchctl().run(arguments);
}
