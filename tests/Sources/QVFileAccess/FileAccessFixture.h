#pragma once
// One simulated Mac for the whole program (the module's bundle and the application's name are read
// once per process): the sandboxed application "Voltmere" with the module's texts, and the user
// "tester". Each test gets a folder tree of its own under the home folder, an empty bookmark store,
// the printed lines, and helpers to read the store and the access started.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Sources/QVFileAccess/QVFileAccess.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace QVFileAccess {

class FileAccessMac : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  static std::unique_ptr<testsupport::TemporaryRoot> root;
  static std::unique_ptr<testsupport::ScopedMainBundle> mainBundle;
};

class FileAccessTest : public ::testing::Test {
 protected:
  static constexpr const char* storeKey = "QVBookmarkDatas";

  FileAccessTest();
  ~FileAccessTest() override;

  // A macOS path in this test's own tree ("/Users/tester/<test>/..."), made as a folder.
  std::string folder(const std::string& relative) const;
  std::string path(const std::string& relative) const { return base_ + "/" + relative; }
  static std::string keyOf(const std::string& macPath) { return platform::URL::fileURLWithPath(macPath).absoluteString(); }
  static platform::Value::Dict store();
  static void storeEntry(const std::string& key, platform::Value value);
  static platform::BookmarkBytes bookmarkOf(const std::string& macPath);
  // How often access to the folder was started (paths are the test's own, so: during the test).
  static std::size_t startsOf(const std::string& macPath) { return platform::URL::securityScopedStarts(macPath); }
  // The lines printed since the test began (or the last call).
  std::string printed();

  std::shared_ptr<QVFileAccess> onSystem(int major, int minor) const {
    return QVFileAccess::make(platform::OperatingSystemVersion{major, minor, 0});
  }

 private:
  std::string base_;
  bool capturing_ = false;
};

}  // namespace QVFileAccess
