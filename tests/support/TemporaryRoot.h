#pragma once
// A fresh simulated Mac for one test: a temporary folder installed as the root,
// removed with everything in it when the test ends.

#include <string>
#include <string_view>

namespace testsupport {

class TemporaryRoot {
 public:
  TemporaryRoot();
  ~TemporaryRoot();
  TemporaryRoot(const TemporaryRoot&) = delete;
  TemporaryRoot& operator=(const TemporaryRoot&) = delete;

  const std::string& hostPath() const { return hostPath_; }
  // Host path of a macOS path under this root.
  std::string host(std::string_view macPath) const;
  // Writes `contents` at the macOS path, creating the folders on the way.
  void writeFile(std::string_view macPath, std::string_view contents) const;
  // Adds a user to the root's user database, with a home folder under /Users.
  void addUser(const std::string& name, unsigned uid) const;

 private:
  std::string hostPath_;
};

}  // namespace testsupport
