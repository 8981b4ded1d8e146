/*
 * Makes a uniquely named temporary folder and sets it as the platform's root, through which the
 * macOS paths given to the other methods are mapped; the destructor clears the override and then
 * deletes the folder. The override is set by a static call and not held per object, so tests keep
 * one root alive at a time.
 */
#include "tests/support/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Root.h"

namespace testsupport {

TemporaryRoot::TemporaryRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qv-root-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary root";
  hostPath_ = pattern;
  platform::Root::overrideForTesting(hostPath_);
}

TemporaryRoot::~TemporaryRoot() {
  platform::Root::overrideForTesting(std::nullopt);
  std::error_code ignored;
  std::filesystem::remove_all(hostPath_, ignored);
}

std::string TemporaryRoot::host(std::string_view macPath) const { return platform::Root::map(macPath); }

void TemporaryRoot::writeFile(std::string_view macPath, std::string_view contents) const {
  std::filesystem::path path = host(macPath);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
}

void TemporaryRoot::addUser(const std::string& name, unsigned uid) const {
  std::string home = "/Users/" + name;
  std::filesystem::create_directories(host(home));
  std::filesystem::create_directories(host("/etc"));
  // Appending keeps the users added before.
  std::ofstream database(host("/etc/passwd"), std::ios::app);
  database << name << ":x:" << uid << ":20:" << name << ":" << home << ":/bin/zsh\n";
}

}  // namespace testsupport
