#pragma once
// The subcommands of the launchctl stand-in (main.cpp says which). Each answers with an exit
// status: 0, or on failure the error number that it prints as launchctl does,
// "<What> failed: <number>: <text>" (e.g. "Boot-out failed: 3: No such process").

#include <string>
#include <vector>

#include "tools/launchctl/JobTable.h"

namespace launchctl {

class Launchctl {
 public:
  // Standard error receives the failures and the usage.
  int run(const std::vector<std::string>& arguments) const;

 private:
  int bootstrap(const std::string& jobFileMacPath, const char* what) const;
  int bootout(const std::string& label) const;
  int unload(const std::string& jobFileMacPath) const;
  static int usage();

  JobTable jobs_;
};

}  // namespace launchctl
