#pragma once
// What launchctl was asked: "/private/var/log/launchctl.log" under the root, one line per call,
// "launchctl" and the arguments separated by spaces. An argument that is empty or holds anything
// but letters, digits and "._/:=@%+-" is put in single quotes (a quote inside as '\''), and control
// characters are written as \n, \t or \xNN, so that every call stays on its line.

#include <string>
#include <vector>

namespace launchctl {

class CallLog {
 public:
  static constexpr const char* path = "/private/var/log/launchctl.log";

  static std::string line(const std::vector<std::string>& arguments);
  // Appends the call's line in one write, so that concurrent calls never mix; false on failure.
  static bool append(const std::vector<std::string>& arguments);
};

}  // namespace launchctl
