/*
 * Matches the command line to one of three operations on the job table and returns the exit
 * status. Loading and unloading by path first read the job file's label, while booting out takes
 * the label from the command line. Each failure is printed and returned as the same error number,
 * and an unmatched command line gets the usage text.
 */
#include "tools/launchctl/Launchctl.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <variant>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"

namespace launchctl {

namespace {

constexpr int usageStatus = 64;
constexpr const char* systemDomain = "system";

// Returns the number it prints, so that callers can report and return in one expression.
int failure(const char* what, int error) {
  std::cerr << what << " failed: " << error << ": " << std::strerror(error) << "\n";
  return error;
}

// The "Label" of the job file at a macOS path, or the error number saying why there is none.
std::variant<std::string, int> labelOf(const std::string& jobFileMacPath) {
  const std::string hostPath = platform::Root::map(jobFileMacPath);
  std::error_code ignored;
  if (!std::filesystem::exists(hostPath, ignored)) return ENOENT;
  auto job = platform::PropertyList::readFile(hostPath);
  const platform::Value* label = job ? job->find("Label") : nullptr;
  // A file that is no property list, a missing or non-text label and one that cannot name a table
  // entry all end as EINVAL; only a file not found gives ENOENT.
  if (!label || !label->string() || !JobTable::isValidLabel(*label->string())) return EINVAL;
  return *label->string();
}

}  // namespace

int Launchctl::run(const std::vector<std::string>& arguments) const {
  const auto count = arguments.size();
  const std::string command = count > 0 ? arguments[0] : "";
  if (command == "bootstrap" && count == 3 && arguments[1] == systemDomain) return bootstrap(arguments[2], "Bootstrap");
  if (command == "load" && count == 2) return bootstrap(arguments[1], "Load");
  if (command == "bootout" && count == 3 && arguments[1] == systemDomain) return bootout(arguments[2]);
  const std::string servicePrefix = std::string(systemDomain) + "/";
  // "system/a.b" boots out "a.b". A bare "system/" leaves an empty label, which the table rejects,
  // so it ends as ESRCH rather than as usage.
  if (command == "bootout" && count == 2 && arguments[1].rfind(servicePrefix, 0) == 0)
    return bootout(arguments[1].substr(servicePrefix.size()));
  if (command == "unload" && count == 2) return unload(arguments[1]);
  return usage();
}

int Launchctl::bootstrap(const std::string& jobFileMacPath, const char* what) const {
  auto label = labelOf(jobFileMacPath);
  if (auto* error = std::get_if<int>(&label)) return failure(what, *error);
  // Loading a job that is loaded already fails, as it does on the Mac.
  if (!jobs_.load(std::get<std::string>(label), jobFileMacPath)) return failure(what, EIO);
  return 0;
}

int Launchctl::bootout(const std::string& label) const { return jobs_.unload(label) ? 0 : failure("Boot-out", ESRCH); }

// Unlike bootout, this needs the job file to be present and readable still, because the label
// comes from it.
int Launchctl::unload(const std::string& jobFileMacPath) const {
  auto label = labelOf(jobFileMacPath);
  if (auto* error = std::get_if<int>(&label)) return failure("Unload", *error);
  return jobs_.unload(std::get<std::string>(label)) ? 0 : failure("Unload", ESRCH);
}

int Launchctl::usage() {
  std::cerr << "Usage: launchctl bootstrap system PATH | load PATH | bootout system LABEL | bootout system/LABEL | "
               "unload PATH\n";
  return usageStatus;
}

}  // namespace launchctl
