/*
 * Checks the three ways a value can reach Config: from nothing, from a settings dictionary and
 * from a write by property name at run time. The dictionary and run-time tests read results back
 * through the shared property registry, so they also check what the runtime sees of the object.
 * The expected defaults live in one function, and the tables below name the exceptions to them.
 * The last two tests need no Config: they cover the raw numbers of the choices and the
 * notification names.
 */
#include "helper/settings/Config.h"

#include <gtest/gtest.h>

#include <limits>

#include "helper/settings/NotificationNames.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/PropertyRegistry.h"
#include "tests/support/Preferences.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace helper {
namespace {

using platform::Value;

// Compared as a whole with what the runtime lists, so the order counts as well as the names. A new
// property needs an entry here at its place of declaration and another in defaults().
const std::vector<std::string> propertyNames{"autoBoot",
                                             "statusItemStyle",
                                             "colorfulStatusItem",
                                             "languageType",
                                             "state",
                                             "minLimitLevel",
                                             "maxLimitLevel",
                                             "warningLevel",
                                             "hotProtect",
                                             "hotProtectTemperature",
                                             "sleepChargeStrategy",
                                             "exceedLimitActionType",
                                             "ignoreCloseSystemOptimizedBatteryCharging",
                                             "closeSystemOptimizedBatteryChargingHasShown"};

// Every property as the runtime reads it.
Value::Dict seen(const Config& config) {
  Value::Dict values;
  // The result is dereferenced unchecked, so each listed name must be one that the registry knows
  // for Config.
  for (const auto& name : propertyNames) values[name] = *platform::PropertyRegistry::shared().value(config, name);
  return values;
}

// The language is a parameter because it is the one default that depends on how the Config was
// made: 0 without a dictionary, the current language with one.
Value::Dict defaults(std::uint8_t language) {
  return {{"autoBoot", Value(false)},
          {"statusItemStyle", Value(0)},
          {"colorfulStatusItem", Value(true)},
          {"languageType", Value(language)},
          {"state", Value(false)},
          {"minLimitLevel", Value(40)},
          {"maxLimitLevel", Value(80)},
          {"warningLevel", Value(10)},
          {"hotProtect", Value(false)},
          {"hotProtectTemperature", Value(35)},
          {"sleepChargeStrategy", Value(0)},
          {"exceedLimitActionType", Value(0)},
          {"ignoreCloseSystemOptimizedBatteryCharging", Value(false)},
          {"closeSystemOptimizedBatteryChargingHasShown", Value(false)}};
}

class ConfigTest : public ::testing::Test {
 protected:
  // Runs after both members below are built, so the preference is set while the test's own root
  // and bundle are in place.
  ConfigTest() { testsupport::setDefault("AppleLanguages", Value(Value::Array{Value("ja")})); }

  // Must stay declared before bundle_, which is built from it and is destroyed first.
  testsupport::TemporaryRoot root_;
  testsupport::ScopedMainBundle bundle_{root_, {{"CFBundleIdentifier", Value("com.Tolvane.Voltmere.Helper")}}};
};

// The languageType expected when "ja" is the sole preferred language, as the fixture sets it.
constexpr std::uint8_t japanese = 4;

TEST_F(ConfigTest, FourteenPropertiesInDeclarationOrder) {
  Config config;
  EXPECT_EQ(NSObject::KVO::getAllProperties(typeid(Config)), propertyNames);
  EXPECT_EQ(seen(config), defaults(0));
}

TEST_F(ConfigTest, AnEmptyDictionaryGivesTheDefaultsAndTheCurrentLanguage) {
  // Differs from a plain Config in languageType alone: 4 here, 0 there.
  EXPECT_EQ(seen(Config(Value::Dict{})), defaults(japanese));
}

// A number is taken when it is whole and fits: 90.0 gives 90, while 90.5 and 1e30 give the default
// 80. Text is not parsed, so "90" gives 80 too. Levels and temperatures have no range check at
// this point, hence -5 and the smallest 64-bit integer pass unchanged. A choice outside its known
// values gives its default, which for languageType is the current language. A boolean accepts 0
// and 1 as numbers, but 2 gives the default.
TEST_F(ConfigTest, FileValuesConvertExactlyOrGiveTheDefault) {
  const double huge = 1e30;
  struct Case {
    const char* key;
    Value stored;
    Value taken;
  };
  const std::vector<Case> cases{
      {"maxLimitLevel", Value(90.0), Value(90)},
      {"maxLimitLevel", Value(90.5), Value(80)},
      {"maxLimitLevel", Value("90"), Value(80)},
      {"maxLimitLevel", Value(huge), Value(80)},
      {"maxLimitLevel", Value(std::numeric_limits<std::uint64_t>::max()), Value(80)},
      {"maxLimitLevel", Value(platform::Date{}), Value(80)},
      {"hotProtectTemperature", Value(-5), Value(-5)},
      {"minLimitLevel", Value(std::numeric_limits<std::int64_t>::min()), Value(std::numeric_limits<std::int64_t>::min())},
      {"statusItemStyle", Value(4), Value(0)},
      {"statusItemStyle", Value(-1), Value(0)},
      {"statusItemStyle", Value(3), Value(3)},
      {"statusItemStyle", Value(100), Value(100)},
      {"languageType", Value(12), Value(japanese)},
      {"languageType", Value(300), Value(japanese)},
      {"languageType", Value(-1), Value(japanese)},
      {"languageType", Value(9), Value(std::uint8_t{9})},
      {"languageType", Value(2.0), Value(std::uint8_t{2})},
      {"sleepChargeStrategy", Value(2), Value(0)},
      {"sleepChargeStrategy", Value(1), Value(1)},
      {"exceedLimitActionType", Value(1), Value(1)},
      {"exceedLimitActionType", Value("1"), Value(0)},
      {"state", Value(1), Value(true)},
      {"state", Value(2), Value(false)},
      {"state", Value("yes"), Value(false)},
      {"state", Value(true), Value(true)},
      {"colorfulStatusItem", Value(false), Value(false)},
      {"colorfulStatusItem", Value(0.0), Value(false)},
      {"colorfulStatusItem", Value(Value::Array{}), Value(true)},
  };
  for (const auto& testCase : cases) {
    // The unknown key rides along in every case to show that it disturbs nothing.
    Config config(Value::Dict{{testCase.key, testCase.stored}, {"unknown", Value(1)}});
    EXPECT_EQ(*platform::PropertyRegistry::shared().value(config, testCase.key), testCase.taken)
        << testCase.key << " = " << testCase.stored;
  }
}

// Run-time writes follow looser rules for booleans than the settings file: 5 and 0.5 both become
// true here, whereas a stored 2 gives the default. Unknown choices are dropped without an error,
// so setValue still returns true.
TEST_F(ConfigTest, TheRuntimeWritesBooleansAsAnyNonZeroAndOnlyKnownChoices) {
  auto config = std::make_shared<Config>();
  auto& registry = platform::PropertyRegistry::shared();
  std::vector<std::string> changed;
  // The handler holds a reference to the list above, which must therefore outlive the observing.
  config->setKvoHandler([&](const std::string& key, const Value&, const Value&) { changed.push_back(key); });
  config->kvo(true);
  struct Case {
    const char* key;
    Value written;
    Value held;
  };
  // The rows run in order on one object, so a refused write must leave what an earlier row stored:
  // 7 leaves statusItemStyle at 100, and 10 leaves languageType at 3.
  const std::vector<Case> cases{
      {"state", Value(5), Value(true)},
      {"autoBoot", Value(0.5), Value(true)},
      {"hotProtect", Value(0), Value(false)},
      {"maxLimitLevel", Value(95), Value(95)},
      {"statusItemStyle", Value(100), Value(100)},
      {"statusItemStyle", Value(7), Value(100)},
      {"languageType", Value(3), Value(std::uint8_t{3})},
      {"languageType", Value(10), Value(std::uint8_t{3})},
      {"exceedLimitActionType", Value(1), Value(1)},
      {"exceedLimitActionType", Value(2), Value(1)},
  };
  for (const auto& testCase : cases) {
    EXPECT_TRUE(platform::KeyValueObserving::setValue(*config, testCase.key, testCase.written)) << testCase.key;
    EXPECT_EQ(*registry.value(*config, testCase.key), testCase.held) << testCase.key << " = " << testCase.written;
  }
  // Reads the members themselves, to show that the writes reached the object and not just the
  // registry's view of it.
  EXPECT_EQ(config->state, true);
  EXPECT_EQ(config->exceedLimitActionType, ExceedLimitActionType::keep);
  // Ten writes give six reports. Writing 0 to hotProtect changes nothing, as it is false already,
  // and the three refused choices keep their old values.
  EXPECT_EQ(changed, (std::vector<std::string>{"state", "autoBoot", "maxLimitLevel", "statusItemStyle", "languageType",
                                               "exceedLimitActionType"}));
  // Locals are destroyed in reverse order, so the list would go before the object. Observing ends
  // while the list still exists.
  config->kvo(false);
}

TEST(SettingsChoicesTest, RawValuesAreCheckedBothWays) {
  for (std::int64_t raw : {-1, 0, 1, 2, 3, 4, 99, 100, 101}) {
    // The accepted styles have a gap, so 4, 99 and 101 test its edges and the number just past
    // 100.
    bool style = (raw >= 0 && raw <= 3) || raw == 100;
    EXPECT_EQ(statusItemStyleFromRaw(raw).has_value(), style) << raw;
    if (style) {
      EXPECT_EQ(rawValue(*statusItemStyleFromRaw(raw)), raw);
    }
    bool binary = raw == 0 || raw == 1;
    EXPECT_EQ(exceedLimitActionTypeFromRaw(raw).has_value(), binary) << raw;
    EXPECT_EQ(systemSleepChargeStrategyFromRaw(raw).has_value(), binary) << raw;
  }
  // For these two types the loop checks just whether a number is accepted. These lines pin which
  // name a number stands for.
  EXPECT_EQ(exceedLimitActionTypeFromRaw(1), ExceedLimitActionType::keep);
  EXPECT_EQ(systemSleepChargeStrategyFromRaw(0), SystemSleepChargeStrategy::stopOnSleep);
}

TEST(NotificationNamesTest, EachNameIsItsOwnText) {
  EXPECT_EQ(NotificationNameNeedRefreshBatteryControl(), "NotificationNameNeedRefreshBatteryControl");
  EXPECT_EQ(NotificationNameUninstallPlugIn(), "NotificationNameUninstallPlugIn");
  EXPECT_EQ(NotificationNameUninstallPlugInSuccessfully(), "NotificationNameUninstallPlugInSuccessfully");
  EXPECT_EQ(NotificationNameSMCBatteryInfoUpdated_Battery(), "NotificationNameSMCBatteryInfoUpdated_Battery");
  // Compares addresses, not text: both calls must return a reference to the same string.
  EXPECT_EQ(&NotificationNameUninstallPlugIn(), &NotificationNameUninstallPlugIn()) << "made once";
}

}  // namespace
}  // namespace helper
