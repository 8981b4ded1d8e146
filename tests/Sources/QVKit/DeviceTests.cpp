/*
 * Checks how device facts are gathered from registry, sysctl, preference and network interface
 * data. The fixture writes the first three as property lists under a temporary root and the code
 * under test reads them back, so a list must be written before its fact is asked for. A fresh
 * DeviceFacts shows what the sources hold now, while Device::modelName keeps its first reading.
 * Tests of exact machine facts therefore build their own DeviceFacts.
 */
#include <gtest/gtest.h>

#include "Sources/QVKit/Device.h"
#include "Sources/QVKit/DeviceFacts.h"
#include "platform/darwin/InterfaceAddresses.h"
#include "platform/darwin/LinuxHardware.h"
#include "platform/foundation/Facts.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::Value;
using QVKit::Device;

// Copies the whole view, embedded NULs included, so callers pass a length: "MRX33\0" with length 6
// keeps its closing NUL.
platform::Bytes bytes(std::string_view text) { return platform::Bytes(text.begin(), text.end()); }

// The class and name go into the same dictionary as the properties. Because emplace does not
// overwrite, a property that already uses one of those keys would win. The children key is left
// out when there are none.
Value entry(const char* className, const char* name, Value::Dict properties, Value::Array children = {}) {
  properties.emplace("IOObjectClass", className);
  properties.emplace("IORegistryEntryName", name);
  if (!children.empty()) properties.emplace("IORegistryEntryChildren", Value(std::move(children)));
  return Value(std::move(properties));
}

class DeviceOfFacts : public ::testing::Test {
 protected:
  // The children hang below the expert device, so a lookup for them has to descend past it.
  void useServicePlane(Value::Dict expertProperties, Value::Array children = {}) const {
    testsupport::writePropertyList(
        root, platform::Facts::IORegistryServicePlane,
        entry("IORegistryEntry", "Root", {},
              {entry("IOPlatformExpertDevice", "J514sAP", std::move(expertProperties), std::move(children))}));
  }
  void useDeviceTree(Value::Dict properties) const {
    testsupport::writePropertyList(
        root, platform::Facts::IORegistryDeviceTreePlane,
        entry("IORegistryEntry", "Root", {}, {entry("IOPlatformExpertDevice", "device-tree", std::move(properties))}));
  }
  void useSysctl(Value::Dict values) const {
    testsupport::writePropertyList(root, platform::Facts::SysctlFacts, Value(std::move(values)));
  }

  // GoogleTest builds a new fixture for each test, so lists written by one test are not in the
  // root of the next.
  testsupport::TemporaryRoot root;
};

// The results fit two passes: control characters come off the ends first, then white space. In "
// Mac mini \n\0" the first pass drops the NUL and the newline, the second the spaces.
TEST(DeviceString, RegistryTextsLoseControlCharactersAndSpaceAtTheEnds) {
  struct Case {
    std::optional<Value> value;
    std::optional<std::string> text;
  };
  // The explicit lengths keep the NULs, at which a plain literal would end. Text that trims away
  // to nothing is still text and gives "", while undecodable bytes, numbers, arrays and an absent
  // value give no text.
  const Case cases[] = {
      {Value(std::string("MacBook Pro\0", 12)), "MacBook Pro"},
      {Value(bytes(std::string_view("MacBook Air (M2, 2022)\0", 23))), "MacBook Air (M2, 2022)"},
      {Value(std::string("  Mac mini \n\0", 13)), "Mac mini"},
      {Value(std::string(" \0Mac", 5)), std::string("\0Mac", 4)},  // the space shields the NUL from the first trim
      {Value("\xE2\x80\x8BiMac\xEF\xBB\xBF"), "iMac"},             // U+200B and U+FEFF are format characters
      {Value(std::string("\0\0", 2)), ""},
      {Value(bytes("\xff\xfe")), std::nullopt},
      {Value(42), std::nullopt},
      {Value(Value::Array{"x"}), std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Device::string(c.value), c.text) << (c.value ? c.value->description() : "none");
}

TEST_F(DeviceOfFacts, TheRegistryAndSysctlGiveTheMachinesFacts) {
  // The serial number and UUID sit on the expert device itself, the product name on a child entry.
  useServicePlane(
      {{"IOPlatformSerialNumber", "C02XK0ABCDEF\n"}, {"IOPlatformUUID", "1A2B3C4D-0000-1111-2222-333344445555"}},
      {entry("IOService", "product",
             {{"product-name", bytes(std::string_view("MacBook Pro (14-inch, 2023)\0", 28))}})});
  // The model number is put together from two properties, each losing its NUL first: "MRX33" and
  // "LL/A" give "MRX33LL/A".
  useDeviceTree(
      {{"model-number", bytes(std::string_view("MRX33\0", 6))}, {"region-info", bytes(std::string_view("LL/A\0", 5))}});
  // The memory size, 18 * 2^30, needs more than 32 bits and must come through whole.
  useSysctl({{"hw.model", "Mac15,3"},
             {"machdep.cpu.brand_string", "Apple M3 Pro"},
             {"hw.physicalcpu", 11},
             {"hw.memsize", 19327352832LL}});
  const QVKit::DeviceFacts facts;
  EXPECT_EQ(facts.modelName, "MacBook Pro (14-inch, 2023)");
  EXPECT_EQ(facts.modelIdentifier, "Mac15,3");
  EXPECT_EQ(facts.modelNumber, "MRX33LL/A");
  EXPECT_EQ(facts.chip, "Apple M3 Pro");
  EXPECT_EQ(facts.memory, 19327352832ULL);
  // Only the total is known here; the performance and efficiency counts stay 0.
  EXPECT_EQ(facts.core, (Device::Core{11, 0, 0}));
  EXPECT_EQ(facts.serialNumber, "C02XK0ABCDEF");
  EXPECT_EQ(facts.uuid, "1A2B3C4D-0000-1111-2222-333344445555");
}

TEST_F(DeviceOfFacts, MissingFactsAreEmpty) {
  useServicePlane({});
  useDeviceTree({{"region-info", bytes(std::string_view("LL/A\0", 5))}});  // an Intel Mac: no model number
  useSysctl({{"hw.ncpu", 6}});
  const QVKit::DeviceFacts facts;
  EXPECT_EQ(facts.modelName, "");
  EXPECT_EQ(facts.modelIdentifier, "");
  EXPECT_EQ(facts.modelNumber, "LL/A");
  EXPECT_EQ(facts.chip, "");
  EXPECT_EQ(facts.core, (Device::Core{6, 0, 0}));  // the processor count stands in
  EXPECT_EQ(facts.serialNumber, "");
  EXPECT_EQ(facts.uuid, "");
  // Without hw.memsize the size comes from the host's own hardware.
  EXPECT_EQ(facts.memory, platform::LinuxHardware::physicalMemory());
}

// No list is written at all. DeviceFacts turns the missing property into "", while the direct
// registry lookup reports it as nullopt.
TEST_F(DeviceOfFacts, NoDeviceTreeMeansNoModelNumber) {
  EXPECT_EQ(QVKit::DeviceFacts().modelNumber, "");
  EXPECT_EQ(Device::ioRegistryProperty("IOPlatformExpertDevice", "IOPlatformUUID"), std::nullopt);
}

TEST_F(DeviceOfFacts, SysctlValuesAsTextAndAsThirtyTwoBitNumbers) {
  // The memory size is 2^33, whose low 32 bits are all zero, so plain truncation would give 0
  // instead of nullopt. The empty model is present and must stay distinct from a missing key.
  useSysctl({{"hw.model", ""}, {"hw.physicalcpu", -3}, {"hw.memsize", 8589934592LL}});
  EXPECT_EQ(Device::sysctlString("hw.model"), "");
  EXPECT_EQ(Device::sysctlString("machdep.cpu.brand_string"), std::nullopt);
  EXPECT_EQ(Device::sysctlInt("hw.physicalcpu"), -3);
  EXPECT_EQ(Device::sysctlInt("hw.memsize"), std::nullopt);  // 64 bits do not fit
  EXPECT_EQ(Device::sysctlInt("hw.ncpu"), std::nullopt);
}

TEST_F(DeviceOfFacts, TheLocalizedNameIsTheComputerNameOrUnknown) {
  EXPECT_EQ(Device::localizedName(), "Unknown");
  testsupport::writePropertyList(
      root, platform::Facts::ComputerNamePreferences,
      Value(Value::Dict{{"System", Value(Value::Dict{{"System", Value(Value::Dict{{"ComputerName", "Studio"}})}})}}));
  // The second call sees the new list, so the name is not kept between calls.
  EXPECT_EQ(Device::localizedName(), "Studio");
}

TEST(DeviceLocalIp, TheLastIPv4AddressOfEn0OrEn1) {
  using Entry = platform::ScopedInterfaceAddresses::Entry;
  struct Case {
    std::vector<Entry> entries;
    std::string ip;
  };
  // A later match replaces an earlier one, whichever of the two interfaces it belongs to. Names
  // match whole and with case, so en10 and EN0 do not count, and IPv6 or absent addresses are
  // passed over.
  const Case cases[] = {
      {{{"lo0", "127.0.0.1"}, {"en0", std::nullopt}, {"en1", "192.168.1.20"}}, "192.168.1.20"},
      {{{"en0", "10.0.0.5"}, {"en1", "192.168.1.20"}}, "192.168.1.20"},
      {{{"en1", "192.168.1.20"}, {"en0", "10.0.0.5"}}, "10.0.0.5"},
      {{{"en0", "fe80::1"}, {"en0", "2001:db8::7"}}, ""},
      {{{"en2", "10.1.1.1"}, {"en10", "10.2.2.2"}, {"eth0", "10.3.3.3"}, {"EN0", "10.4.4.4"}}, ""},
      {{{"en0", std::nullopt}}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    // localIp takes no argument; it sees these entries through the scoped object, which lives for
    // one round of the loop.
    platform::ScopedInterfaceAddresses interfaces(c.entries);
    EXPECT_EQ(Device::localIp(), c.ip);
  }
  // nullopt in place of a list stands for a failed lookup, unlike the empty list above.
  platform::ScopedInterfaceAddresses failing(std::nullopt);
  EXPECT_EQ(Device::localIp(), "");
}

TEST_F(DeviceOfFacts, TheProcessFactsAreReadOnceAndKept) {
  // This read must come before the registry is rewritten. Its text does not matter, as an earlier
  // test may already have fixed it; only its staying the same is checked.
  const std::string first = Device::modelName();
  useServicePlane({}, {entry("IOService", "product", {{"product-name", bytes(std::string_view("Later Mac\0", 10))}})});
  EXPECT_EQ(QVKit::DeviceFacts().modelName, "Later Mac") << "the registry now names another model";
  EXPECT_EQ(Device::modelName(), first);
}

// Runs without the fixture, so beyond the constant zeros it can only set lower bounds.
TEST(Device, TheProcessFactsOfThisMachine) {
  EXPECT_EQ(Device::ioKitPort(), 0u);
  EXPECT_EQ(Device::core().performance, 0);
  EXPECT_EQ(Device::core().efficiency, 0);
  EXPECT_GE(Device::core().total, 1);
  EXPECT_GT(Device::memory(), 0u);
}

}  // namespace
