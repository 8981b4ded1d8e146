#pragma once
// The jobs the simulated Mac's launchd has loaded: one file per job label in
// "/private/var/run/launchd/" under the root, holding the path of the job's property list.

#include <optional>
#include <string>

namespace launchctl {

class JobTable {
 public:
  static constexpr const char* folder = "/private/var/run/launchd/";

  // A label names a file of the table: not empty, ".", "..", no "/" and no control characters.
  static bool isValidLabel(const std::string& label);

  bool isLoaded(const std::string& label) const;
  // False when the job is loaded already or the table cannot be written.
  bool load(const std::string& label, const std::string& jobFileMacPath) const;
  // False when no such job is loaded.
  bool unload(const std::string& label) const;

 private:
  static std::string entryPath(const std::string& label);
};

}  // namespace launchctl
