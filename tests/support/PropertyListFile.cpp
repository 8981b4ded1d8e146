/*
 * Translates the macOS path to a host path, makes the parent folders and writes the XML; a failed
 * write becomes a test failure, so callers have no result to check.
 */
#include "tests/support/PropertyListFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/PropertyList.h"

namespace testsupport {

void writePropertyList(const TemporaryRoot& root, std::string_view macPath, const platform::Value& value) {
  const std::filesystem::path path = root.host(macPath);
  std::filesystem::create_directories(path.parent_path());
  if (!platform::PropertyList::writeFile(path.string(), value, platform::PropertyList::Format::XML))
    ADD_FAILURE() << "cannot write " << macPath;
}

}  // namespace testsupport
