/*
 * Checks the version comparisons of OS against a simulated system version, which is written into a
 * temporary root before each question. The sameOrLater and between checks follow a changed
 * version, while currentVersion and is26OrLater keep their first answer, so the last test depends
 * on being the first in the process to call them.
 */
#include <gtest/gtest.h>

#include "Sources/QVKit/OS.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using QVKit::OS;

struct SameOrLater {
  const char* running;
  const char* version;
  bool expected;
};

TEST(OS, SameOrLaterReadsUpToThreeNumbers) {
  // Pieces between dots that are not whole numbers are dropped, not read as zero: "14.x.2" means
  // 14.2, so 14.1.9 falls short of it. Absent parts count as 0, a fourth number is ignored, and
  // text without a number gives false.
  const SameOrLater cases[] = {
      {"14.2", "", false},
      {"14.2", "beta", false},
      {"14.2", "...", false},
      {"26.0", "26", true},
      {"25.9.9", "26", false},
      {"13.4", "13.4", true},
      {"13.4", "13.4.1", false},
      {"14.2", "14.x.2", true},
      {"14.1.9", "14.x.2", false},
      {"1.2.3", "1.2.3.4", true},
      {"1.2.2", "1.2.3.4", false},
      {"14.0", "..14..0..", true},
      {"14.0", "+14", true},
      {"14.0", "+-14", false},
      {"14.0", "14.-1", true},
      {"14.0", " 14", false},
      {"14.0", "99999999999", false},
      {"14.0", "-99999999999", true},
      {"14.0", "99999999999999999999", false},  // beyond 64 bits: no number at all
  };
  testsupport::TemporaryRoot root;
  for (const auto& c : cases) {
    testsupport::useSystemVersion(root, c.running);
    EXPECT_EQ(OS::sameOrLater(c.version), c.expected) << c.running << " vs '" << c.version << "'";
  }
}

struct Between {
  const char* running;
  const char* min;
  const char* max;
  bool expected;
};

TEST(OS, BetweenIncludesTheLowerBoundOnly) {
  // An unreadable bound gives false on either side. The upper one needs its own check:
  // sameOrLater("beta") is false, so its negation alone would let 14.0 pass. Bounds in the wrong
  // order form an empty range.
  const Between cases[] = {
      {"14.0.0", "13.0", "14.0", false}, {"14.0.0", "14", "15", true}, {"13.0.0", "13.0", "14.0", true},
      {"14.0.0", "15", "14", false},     {"15.0", "15", "14", false},  {"14.0", "", "15", false},
      {"14.0", "13", "beta", false},     {"14.9.9", "14", "15", true}, {"14.0", "13.9.9", "14.0.1", true},
  };
  testsupport::TemporaryRoot root;
  for (const auto& c : cases) {
    testsupport::useSystemVersion(root, c.running);
    EXPECT_EQ(OS::between(c.min, c.max), c.expected) << c.running << " in [" << c.min << ", " << c.max << ")";
  }
}

TEST(OS, VersionRecordsAreOrderedMajorMinorPatch) {
  using V = platform::OperatingSystemVersion;
  // The inner parentheses keep the commas in the braces from being taken as macro argument
  // separators.
  EXPECT_TRUE((V{14, 0, 0} == V{14, 0, 0}));
  EXPECT_TRUE((V{13, 9, 9} < V{14, 0, 0}));
  EXPECT_TRUE((V{14, 1, 0} > V{14, 0, 9}));
  EXPECT_TRUE((V{14, 0, 1} >= V{14, 0, 1}));
  EXPECT_TRUE((V{14, 0, 1} <= V{14, 0, 2}));
  EXPECT_FALSE((V{14, 0, 1} == V{14, 0, 2}));
}

TEST(OS, CurrentVersionAndThe26TestAreReadOnce) {
  testsupport::TemporaryRoot root;
  testsupport::useSystemVersion(root, "14.5");
  EXPECT_EQ(OS::currentVersion(), "14.5.0");
  EXPECT_FALSE(OS::is26OrLater());
  testsupport::useSystemVersion(root, "26.1");
  EXPECT_EQ(OS::currentVersion(), "14.5.0");
  EXPECT_FALSE(OS::is26OrLater());
  EXPECT_TRUE(OS::sameOrLater("26.1"));  // the checks read afresh
}

}  // namespace
