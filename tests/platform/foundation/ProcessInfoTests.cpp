/*
 * Checks that the reported system version comes from the property list inside the simulated root
 * and is read again on each call. Each test sets up its own temporary root and writes
 * SystemVersion.plist there before asking the shared ProcessInfo.
 */
#include "platform/foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include "tests/support/TemporaryRoot.h"

namespace {

using platform::OperatingSystemVersion;
using platform::ProcessInfo;

std::string systemVersionPlist(const std::string& version) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>ProductVersion</key><string>" + version + "</string></dict></plist>";
}

TEST(ProcessInfo, ReadsTheVersionFactAfreshWithTheDocumentedDefault) {
  testsupport::TemporaryRoot root;
  auto& info = ProcessInfo::processInfo();
  EXPECT_EQ(info.operatingSystemVersion(), (OperatingSystemVersion{26, 0, 0})) << "missing file";

  // Parts absent from the text count as zero, so 27 reads as 27.0.0. An empty version, one that is
  // no number, or a file that does not parse falls back to 26.0.0, just like a missing file.
  struct Case {
    std::string file;
    OperatingSystemVersion expected;
  } cases[] = {
      {systemVersionPlist("26.1"), {26, 1, 0}},
      {systemVersionPlist("10.15.7"), {10, 15, 7}},
      {systemVersionPlist("27"), {27, 0, 0}},
      {systemVersionPlist(""), {26, 0, 0}},
      {systemVersionPlist("garbage"), {26, 0, 0}},
      {"not a property list", {26, 0, 0}},
  };
  for (const auto& c : cases) {
    // The same object is asked after every rewrite, so a version cached from an earlier row would
    // fail here.
    root.writeFile("/System/Library/CoreServices/SystemVersion.plist", c.file);
    EXPECT_EQ(info.operatingSystemVersion(), c.expected) << c.file;
  }
}

TEST(ProcessInfo, ComparesVersionsPartByPart) {
  testsupport::TemporaryRoot root;
  root.writeFile("/System/Library/CoreServices/SystemVersion.plist", systemVersionPlist("26.1"));
  auto& info = ProcessInfo::processInfo();
  EXPECT_TRUE(info.isOperatingSystemAtLeastVersion({26, 0, 0}));
  EXPECT_TRUE(info.isOperatingSystemAtLeastVersion({26, 1, 0}));
  // The major part decides first: 10.15.9 is below 26.1 although 15 and 9 are larger than the
  // parts they line up with.
  EXPECT_TRUE(info.isOperatingSystemAtLeastVersion({10, 15, 9}));
  EXPECT_FALSE(info.isOperatingSystemAtLeastVersion({26, 1, 1}));
  EXPECT_FALSE(info.isOperatingSystemAtLeastVersion({27, 0, 0}));
  EXPECT_EQ(info.operatingSystemVersionString(), "Version 26.1");
}

}  // namespace
