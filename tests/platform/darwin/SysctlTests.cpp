/*
 * Exercises sysctlbyname and the HostHardware queries in two settings: a temporary root, with or
 * without a property list of facts, and the real root, where answers must match those of
 * LinuxHardware. The fixture's facts mix usable values with ones of the wrong type or width, so
 * one set serves both the successful and the failing lookups. The parsing of cpuinfo text is
 * tested separately on literal strings.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/darwin/HostHardware.h"
#include "platform/darwin/LinuxHardware.h"
#include "platform/darwin/Sysctl.h"
#include "platform/foundation/Facts.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// Members are initialized before the constructor body, so root already exists when the property
// list is written into it, and it lasts until the test ends.
class SysctlFacts : public ::testing::Test {
 protected:
  SysctlFacts() {
    testsupport::writePropertyList(root, Facts::SysctlFacts,
                                   Value(Value::Dict{{"hw.model", "Mac15,3"},
                                                     {"machdep.cpu.brand_string", "Apple M3"},
                                                     {"hw.physicalcpu", 8},
                                                     {"hw.ncpu", 3000000000LL},  // too wide for 32 bits
                                                     {"hw.logicalcpu", "8"},     // text for a number
                                                     {"hw.memsize", 17179869184LL},
                                                     {"kern.unknown", 1}}));
  }
  testsupport::TemporaryRoot root;
};

TEST_F(SysctlFacts, TextsComeWithTheirNul) {
  std::size_t size = 0;
  // A null buffer asks for the size alone: the seven characters of "Mac15,3" and the NUL make 8.
  ASSERT_EQ(sysctlbyname("hw.model", nullptr, &size, nullptr, 0), 0);
  EXPECT_EQ(size, 8u);
  char buffer[16];
  // Filling the buffer with 'x' keeps a stray zero byte from passing for the terminator that the
  // call has to write.
  std::memset(buffer, 'x', sizeof buffer);
  size = sizeof buffer;
  ASSERT_EQ(sysctlbyname("hw.model", buffer, &size, nullptr, 0), 0);
  EXPECT_EQ(size, 8u);
  EXPECT_STREQ(buffer, "Mac15,3");

  size = 7;  // no room for the NUL
  errno = 0;
  EXPECT_EQ(sysctlbyname("hw.model", buffer, &size, nullptr, 0), -1);
  EXPECT_EQ(errno, ENOMEM);
}

TEST_F(SysctlFacts, IntegersHaveTheirOwnWidth) {
  // The width belongs to the name, not to the caller: hw.physicalcpu fills four bytes and
  // hw.memsize needs eight.
  std::int32_t cores = 0;
  std::size_t size = sizeof cores;
  ASSERT_EQ(sysctlbyname("hw.physicalcpu", &cores, &size, nullptr, 0), 0);
  EXPECT_EQ(cores, 8);
  EXPECT_EQ(size, 4u);

  std::int64_t memory = 0;
  size = sizeof memory;
  ASSERT_EQ(sysctlbyname("hw.memsize", &memory, &size, nullptr, 0), 0);
  EXPECT_EQ(memory, 17179869184LL);
  // 17179869184 is 2 to the power of 34 and cannot fit in four bytes; the call fails with ENOMEM
  // rather than handing back a truncated number.
  std::int32_t narrow = 0;
  size = sizeof narrow;
  EXPECT_EQ(sysctlbyname("hw.memsize", &narrow, &size, nullptr, 0), -1);
  EXPECT_EQ(errno, ENOMEM);

  EXPECT_EQ(HostHardware::physicalMemory(), 17179869184ULL);
}

TEST_F(SysctlFacts, MissingWrongAndUnknownValuesAreNotFound) {
  // In order: a number above the 32-bit maximum of 2147483647, text where a number is needed, a
  // name that is in the facts but not supported, a name found nowhere, and an empty name. The
  // caller sees ENOENT for each and cannot tell them apart.
  for (const char* name : {"hw.ncpu", "hw.logicalcpu", "kern.unknown", "no.such.name", ""}) {
    std::size_t size = 0;
    errno = 0;
    EXPECT_EQ(sysctlbyname(name, nullptr, &size, nullptr, 0), -1) << name;
    EXPECT_EQ(errno, ENOENT) << name;
  }
  // The machine's own count stands in when the facts have none.
  EXPECT_EQ(HostHardware::processorCount(), LinuxHardware::configuredProcessors());
}

// Passing a new value is refused with EPERM even when nothing is read back. A null name, or a
// buffer without a size, is EINVAL instead.
TEST_F(SysctlFacts, NothingIsEverSet) {
  std::int32_t value = 1;
  std::size_t size = sizeof value;
  EXPECT_EQ(sysctlbyname("hw.physicalcpu", nullptr, nullptr, &value, sizeof value), -1);
  EXPECT_EQ(errno, EPERM);
  EXPECT_EQ(sysctlbyname(nullptr, &value, &size, nullptr, 0), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(sysctlbyname("hw.physicalcpu", &value, nullptr, nullptr, 0), -1);
  EXPECT_EQ(errno, EINVAL);
}

// sysctlbyname does not fall back to the host under a temporary root, so the brand is ENOENT,
// while HostHardware does fall back and reports the memory of the Linux machine.
TEST(Sysctl, ASimulatedMacWithoutFactsHasNoValues) {
  testsupport::TemporaryRoot root;
  std::size_t size = 0;
  EXPECT_EQ(sysctlbyname("machdep.cpu.brand_string", nullptr, &size, nullptr, 0), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(HostHardware::physicalMemory(), LinuxHardware::physicalMemory());
}

TEST(Sysctl, TheRealRootAnswersLikeLinux) {
  std::size_t size = 0;
  // The size reported here is handed on as the buffer size of the second call, the usual two-step
  // use of sysctlbyname.
  ASSERT_EQ(sysctlbyname("hw.ncpu", nullptr, &size, nullptr, 0), 0);
  std::int32_t count = 0;
  ASSERT_EQ(sysctlbyname("hw.ncpu", &count, &size, nullptr, 0), 0);
  EXPECT_EQ(count, LinuxHardware::configuredProcessors());
  auto brand = LinuxHardware::cpuBrand(LinuxHardware::cpuinfo());
  // Some machines have no brand in their cpuinfo, so the call must succeed exactly when the parser
  // finds one.
  EXPECT_EQ(sysctlbyname("machdep.cpu.brand_string", nullptr, &size, nullptr, 0) == 0, brand.has_value());
}

TEST(LinuxHardware, CpuinfoNamesTheBrandAndTheCores) {
  // Processors 0 and 2 share core 0, and 1 and 3 share core 1, so four threads count as two cores.
  const char* twoCoresFourThreads =
      "processor\t: 0\nmodel name\t: AMD EPYC 7B13\nphysical id\t: 0\ncore id\t\t: 0\n\n"
      "processor\t: 1\nmodel name\t: AMD EPYC 7B13\nphysical id\t: 0\ncore id\t\t: 1\n\n"
      "processor\t: 2\nmodel name\t: AMD EPYC 7B13\nphysical id\t: 0\ncore id\t\t: 0\n\n"
      "processor\t: 3\nmodel name\t: AMD EPYC 7B13\nphysical id\t: 0\ncore id\t\t: 1\n";
  EXPECT_EQ(LinuxHardware::cpuBrand(twoCoresFourThreads), "AMD EPYC 7B13");
  EXPECT_EQ(LinuxHardware::physicalCores(twoCoresFourThreads), 2);

  // Core ids start again in each package, so a core is identified by the pair of physical id and
  // core id: (0, 0) and (1, 0) are two cores although both have core id 0.
  const char* twoPackages = "physical id : 0\ncore id : 0\n\nphysical id : 1\ncore id : 0\n";
  EXPECT_EQ(LinuxHardware::physicalCores(twoPackages), 2);

  // Without core ids the result is nullopt, not 0 and not the two processors listed, so a caller
  // can tell "unknown" from a count.
  const char* armWithoutCores = "processor\t: 0\nBogoMIPS\t: 48.00\n\nprocessor\t: 1\nBogoMIPS\t: 48.00\n";
  EXPECT_EQ(LinuxHardware::cpuBrand(armWithoutCores), std::nullopt);
  EXPECT_EQ(LinuxHardware::physicalCores(armWithoutCores), std::nullopt);
  EXPECT_EQ(LinuxHardware::physicalCores(""), std::nullopt);
}

}  // namespace
}  // namespace platform
