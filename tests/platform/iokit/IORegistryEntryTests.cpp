/*
 * Checks registry lookups over property lists written into a temporary root, one for the service
 * plane and one for the device tree plane. Tests get an entry by class or by path, read a property
 * on it or search below it, and release the handle. Two tests at the end work without those lists:
 * one on an empty simulated root, the other on the real host. The handles come from the same calls
 * as the SMC services, so opening an entry is checked here too.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Facts.h"
#include "platform/iokit/IOKitLib.h"
#include "platform/iokit/IORegistryEntry.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// Builds one node in the shape the property list uses, where class, name and children sit beside
// the ordinary properties. The children key is left out for a leaf. emplace does not overwrite, so
// a class or name already among the properties would win.
Value entry(const char* className, const char* name, Value::Dict properties, Value::Array children = {}) {
  properties.emplace("IOObjectClass", className);
  properties.emplace("IORegistryEntryName", name);
  if (!children.empty()) properties.emplace("IORegistryEntryChildren", Value(std::move(children)));
  return Value(std::move(properties));
}

// Gives text as raw bytes with a closing zero, so "LL/A" becomes 5 bytes. Expected values must be
// built the same way, since a plain string would not compare equal.
Bytes text(const std::string& value) {
  Bytes bytes(value.begin(), value.end());
  bytes.push_back(0);
  return bytes;
}

// A service plane as "ioreg -a -l" shows an Apple silicon Mac: the product name lives in a
// child of the platform expert.
class Registry : public ::testing::Test {
 protected:
  Registry() {
    testsupport::writePropertyList(
        root, Facts::IORegistryServicePlane,
        entry("IORegistryEntry", "Root", {},
              {entry("IOPlatformExpertDevice", "J514sAP",
                     {{"IOPlatformSerialNumber", "C02XK0ABCDEF"},
                      {"IOPlatformUUID", "1A2B3C4D-0000-1111-2222-333344445555"}},
                     {entry("IOService", "product", {{"product-name", text("MacBook Pro (14-inch, 2023)")}}),
                      entry("IOService", "other", {{"product-name", text("second")}})})}));
    testsupport::writePropertyList(root, Facts::IORegistryDeviceTreePlane,
                                   entry("IORegistryEntry", "Root", {},
                                         {entry("IOPlatformExpertDevice", "device-tree",
                                                {{"model-number", text("MRX33")}, {"region-info", text("LL/A")}},
                                                {entry("IOService", "chosen", {{"boot-uuid", "x"}})})}));
  }

  // The caller owns the returned handle and must release it.
  io_service_t platformExpert() const {
    return IOServiceGetMatchingService(kIOMainPortDefault, IOServiceMatching("IOPlatformExpertDevice"));
  }

  testsupport::TemporaryRoot root;
};

TEST_F(Registry, PropertiesAreReadOnTheEntryOrSearchedBelowIt) {
  io_service_t service = platformExpert();
  ASSERT_NE(service, MACH_PORT_NULL);
  EXPECT_EQ(IORegistryEntryCreateCFProperty(service, "IOPlatformSerialNumber"), Value("C02XK0ABCDEF"));
  // The product name sits on a child, and a direct read does not look below the entry.
  EXPECT_EQ(IORegistryEntryCreateCFProperty(service, "product-name"), std::nullopt);
  // The class is stored in the same dictionary but describes the node, so it is not offered as a
  // property.
  EXPECT_EQ(IORegistryEntryCreateCFProperty(service, "IOObjectClass"), std::nullopt);
  // Two children carry this key. The search returns the value of the first in list order, not
  // "second".
  EXPECT_EQ(IORegistryEntrySearchCFProperty(service, kIOServicePlane, "product-name", kIORegistryIterateRecursively),
            Value(text("MacBook Pro (14-inch, 2023)")));
  // Without the recursive option only the entry itself is examined.
  EXPECT_EQ(IORegistryEntrySearchCFProperty(service, kIOServicePlane, "product-name", 0), std::nullopt);
  // The search goes by the plane named in the call, and the device tree has no product name.
  EXPECT_EQ(IORegistryEntrySearchCFProperty(service, kIODeviceTreePlane, "product-name", kIORegistryIterateRecursively),
            std::nullopt);
  EXPECT_EQ(IORegistryEntrySearchCFProperty(service, kIOServicePlane, "missing", kIORegistryIterateRecursively),
            std::nullopt);
  EXPECT_EQ(IOObjectRelease(service), KERN_SUCCESS);
  EXPECT_EQ(IORegistryEntryCreateCFProperty(service, "IOPlatformSerialNumber"), std::nullopt);  // released
}

TEST_F(Registry, MatchingFindsEveryEntryOfTheClass) {
  io_iterator_t iterator = MACH_PORT_NULL;
  ASSERT_EQ(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching("IOService"), &iterator), KERN_SUCCESS);
  std::vector<std::optional<Value>> names;
  // The iterator returns 0 at its end, which stops the loop. Each handle it gives out has to be
  // released separately from the iterator.
  while (io_object_t service = IOIteratorNext(iterator)) {
    names.push_back(IORegistryEntryCreateCFProperty(service, "product-name"));
    IOObjectRelease(service);
  }
  IOObjectRelease(iterator);
  // Only the two children come back, in list order. Matching compares the class name exactly, so
  // the platform expert above them is not counted as an IOService.
  EXPECT_EQ(names,
            (std::vector<std::optional<Value>>{Value(text("MacBook Pro (14-inch, 2023)")), Value(text("second"))}));
  EXPECT_EQ(IOServiceGetMatchingService(kIOMainPortDefault, IOServiceMatching("IOUSBHostDevice")), MACH_PORT_NULL);
  EXPECT_EQ(IOServiceGetMatchingService(kIOMainPortDefault, Value::Dict{}), MACH_PORT_NULL);
}

TEST_F(Registry, PathsLeadFromTheDeviceTreesRoot) {
  // The path's root is the "device-tree" entry holding the model number, not the "Root" node that
  // wraps it in the file.
  io_registry_entry_t top = IORegistryEntryFromPath(kIOMainPortDefault, "IODeviceTree:/");
  ASSERT_NE(top, MACH_PORT_NULL);
  EXPECT_EQ(IORegistryEntryCreateCFProperty(top, "model-number"), Value(text("MRX33")));
  IOObjectRelease(top);
  io_registry_entry_t chosen = IORegistryEntryFromPath(kIOMainPortDefault, "IODeviceTree:/chosen");
  EXPECT_EQ(IORegistryEntryCreateCFProperty(chosen, "boot-uuid"), Value("x"));
  IOObjectRelease(chosen);
  // In order: an unknown child, a plane without a path, a plane that is not there, a path without
  // a plane, and a path that lacks its leading slash.
  for (const char* path : {"IODeviceTree:/nothing", "IODeviceTree:", "IOPower:/", "/", "IODeviceTree:relative"})
    EXPECT_EQ(IORegistryEntryFromPath(kIOMainPortDefault, path), MACH_PORT_NULL) << path;
}

TEST_F(Registry, AnEntryHasNoUserClientToOpen) {
  io_service_t service = platformExpert();
  // Starts non-zero so the check below shows that the refused open cleared it.
  io_connect_t connect = 7;
  EXPECT_EQ(IOServiceOpen(service, mach_task_self(), 0, &connect), kIOReturnUnsupported);
  EXPECT_EQ(connect, MACH_PORT_NULL);
  IOObjectRelease(service);
}

TEST(RegistryPlanes, ASimulatedMacWithoutFactsHasEmptyPlanes) {
  // Redirects file lookups to an empty folder, so neither plane has a list to read.
  testsupport::TemporaryRoot root;
  EXPECT_EQ(IOServiceGetMatchingService(kIOMainPortDefault, IOServiceMatching("IOPlatformExpertDevice")),
            MACH_PORT_NULL);
  EXPECT_EQ(IORegistryEntryFromPath(kIOMainPortDefault, "IODeviceTree:/"), MACH_PORT_NULL);
  EXPECT_EQ(IORegistryEntry::planeRoot("IOPower"), nullptr);
}

// No temporary root is set up here, so the entries are derived from the host the test runs on.
TEST(RegistryPlanes, TheRealRootHasAPlatformExpertFromLinux) {
  io_service_t service = IOServiceGetMatchingService(kIOMainPortDefault, IOServiceMatching("IOPlatformExpertDevice"));
  ASSERT_NE(service, MACH_PORT_NULL);
  // The DMI table may be missing or closed to this user; whatever is there is text.
  if (auto serial = IORegistryEntryCreateCFProperty(service, "IOPlatformSerialNumber")) {
    EXPECT_TRUE(serial->string());
  }
  IOObjectRelease(service);
  io_registry_entry_t top = IORegistryEntryFromPath(kIOMainPortDefault, "IODeviceTree:/");
  EXPECT_NE(top, MACH_PORT_NULL);
  // Linux supplies the entry but no model number, and the property is absent rather than empty.
  EXPECT_EQ(IORegistryEntryCreateCFProperty(top, "model-number"), std::nullopt);
  IOObjectRelease(top);
}

}  // namespace
}  // namespace platform
