/*
 * Checks that the host's name is read from the computer name in the system preferences, and that
 * an absent, empty or non-text name gives no value on a simulated Mac.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Facts.h"
#include "platform/foundation/NSHost.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// Takes any Value and not just text, so that a name of the wrong type can be written too.
Value computerName(Value name) {
  return Value(
      Value::Dict{{"System", Value(Value::Dict{{"System", Value(Value::Dict{{"ComputerName", std::move(name)}})}})}});
}

TEST(NSHost, TheLocalizedNameIsTheComputerName) {
  testsupport::TemporaryRoot root;
  EXPECT_EQ(NSHost::currentHost().localizedName(), std::nullopt);
  const std::pair<Value, std::optional<std::string>> cases[] = {
      {Value("Ann’s MacBook Pro"), "Ann’s MacBook Pro"},
      {Value(""), std::nullopt},
      {Value(7), std::nullopt},
  };
  for (const auto& [name, expected] : cases) {
    // The same file is overwritten on each pass, so a name kept from an earlier pass would show up
    // as a wrong result.
    testsupport::writePropertyList(root, Facts::ComputerNamePreferences, computerName(name));
    EXPECT_EQ(NSHost::currentHost().localizedName(), expected) << name;
  }
}

// No temporary root is set up here, so the name comes from the machine running the test. It can
// only be checked for being there.
TEST(NSHost, TheRealRootAlwaysHasAName) {
  auto name = NSHost::currentHost().localizedName();
  ASSERT_TRUE(name);
  EXPECT_FALSE(name->empty());
}

}  // namespace
}  // namespace platform
