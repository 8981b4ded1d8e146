/*
 * Tests how the three store endpoints come from built-in defaults and an optional override file
 * under a temporary root. The origins are compared as text, so scheme, host and port are checked
 * together.
 */
#include <gtest/gtest.h>

#include "platform/foundation/PropertyList.h"
#include "platform/storekit/StoreEndpoints.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

TEST(StoreEndpoints, WithoutTheFileTheStoreIsTheRealOne) {
  testsupport::TemporaryRoot root;
  auto endpoints = StoreEndpoints::current();
  EXPECT_EQ(endpoints.lookup.origin(), "https://itunes.apple.com");
  EXPECT_EQ(endpoints.store.origin(), "itms-apps://apps.apple.com");
  EXPECT_EQ(endpoints.web.origin(), "https://apps.apple.com");
}

TEST(StoreEndpoints, TheFileOverridesWhatItGivesInTheRightForm) {
  testsupport::TemporaryRoot root;
  Value::Dict file{
      {"lookup", Value::Dict{{"scheme", "https"}, {"host", "127.0.0.1"}, {"port", 8443}}},
      {"store", Value::Dict{{"host", "localhost"}, {"port", 70000}}},  // a port out of range is left out
      {"web", Value::Dict{{"scheme", 7}, {"port", "443"}}},            // wrong kinds change nothing
  };
  auto xml = PropertyList::serialize(file, PropertyList::Format::XML);
  ASSERT_TRUE(xml);
  // The file has to be in place before current() is called.
  root.writeFile(StoreEndpoints::overridePath, std::string(xml->begin(), xml->end()));
  auto endpoints = StoreEndpoints::current();
  EXPECT_EQ(endpoints.lookup.origin(), "https://127.0.0.1:8443");
  // Overrides apply field by field: the host is taken, the missing scheme keeps its default, and
  // 70000 is beyond the highest port, 65535.
  EXPECT_EQ(endpoints.store.origin(), "itms-apps://localhost");
  // A number as scheme and text as port are both ignored, so not even the port shows up in the
  // origin.
  EXPECT_EQ(endpoints.web.origin(), "https://apps.apple.com");
}

TEST(StoreEndpoints, AFileThatIsNoDictionaryKeepsTheDefaults) {
  testsupport::TemporaryRoot root;
  root.writeFile(StoreEndpoints::overridePath, "not a property list");
  EXPECT_EQ(StoreEndpoints::current().lookup.origin(), "https://itunes.apple.com");
}

}  // namespace
}  // namespace platform
