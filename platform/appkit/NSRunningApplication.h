#pragma once
// NSRunningApplication: the processes of this machine that run a program of a bundle, as the
// workspace sees them. Processes are found in /proc; a process's bundle is the one its executable
// belongs to (an ".app" layout, or the Info.plist embedded in the executable's "__info_plist"
// section, see Bundle.h, read through the kernel's link to the file the process runs, so that a
// program removed while it runs keeps it). A process is looked at when it is first seen with its
// executable: its bundle identifier is kept for as long as that process runs that file, as the
// system keeps what an application was launched with. Processes this one may not inspect are not
// seen.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"

namespace platform {

class NSRunningApplication : public Object {
 public:
  using Ref = std::shared_ptr<NSRunningApplication>;

  // Every live process whose main bundle has that identifier, by ascending process identifier.
  // Empty for an empty identifier. Safe from any thread.
  static std::vector<Ref> runningApplicationsWithBundleIdentifier(const std::string& bundleIdentifier);
  // Every live process whose main bundle has an identifier, by ascending process identifier.
  static std::vector<Ref> runningApplications();

  struct Names {
    std::optional<std::string> localizedName;
    std::optional<std::string> bundlePath;  // the ".app" folder, a macOS path
  };
  // What the bundle of the program at a host path calls it: its "CFBundleDisplayName" or
  // "CFBundleName" (localized first), else the ".app" folder's name without the extension.
  static Names namesOf(const std::string& executablePath);

  NSRunningApplication(pid_t processIdentifier, std::string bundleIdentifier, std::string executablePath,
                       Names names = {});

  // This process.
  static Ref current();
  // Any live process this one may inspect, bundled or not (its bundle identifier may be empty);
  // none for a process that is gone.
  static Ref withProcessIdentifier(pid_t processIdentifier);
  // The file the process runs (a macOS path inside the root, else the host path); none when unknown.
  std::optional<URL> executableURL() const;

  pid_t processIdentifier() const { return processIdentifier_; }
  const std::string& bundleIdentifier() const { return bundleIdentifier_; }
  // The host path of the executable the process was seen running.
  const std::string& executablePath() const { return executablePath_; }
  const std::optional<std::string>& localizedName() const { return names_.localizedName; }
  // None for a program outside an ".app" bundle.
  const std::optional<std::string>& bundlePath() const { return names_.bundlePath; }

 private:
  pid_t processIdentifier_;
  std::string bundleIdentifier_;
  std::string executablePath_;
  Names names_;
};

}  // namespace platform
