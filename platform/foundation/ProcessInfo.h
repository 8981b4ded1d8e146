#pragma once
// ProcessInfo: facts about this process and the (simulated) operating system.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace platform {

struct OperatingSystemVersion {
  int majorVersion = 0;
  int minorVersion = 0;
  int patchVersion = 0;
  auto operator<=>(const OperatingSystemVersion&) const = default;
};

class ProcessInfo {
 public:
  static ProcessInfo& processInfo();

  // Read afresh from the root's SystemVersion.plist on every call.
  OperatingSystemVersion operatingSystemVersion() const;
  bool isOperatingSystemAtLeastVersion(const OperatingSystemVersion& version) const;
  // "Version 26.1" (the platform adds a build; the simulated Mac has none).
  std::string operatingSystemVersionString() const;

  std::string processName() const;
  pid_t processIdentifier() const;
  std::map<std::string, std::string> environment() const;
  std::string hostName() const;

  // "26.1.2" -> {26, 1, 2}; missing parts are 0; none of it numeric -> {0, 0, 0}.
  static OperatingSystemVersion parseVersion(const std::string& text);

 private:
  ProcessInfo() = default;
};

}  // namespace platform
