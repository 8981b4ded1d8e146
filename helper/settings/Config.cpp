/*
 * Turns a settings dictionary into a Config and makes its properties reachable by name. There are
 * two ways in, with different rules: the dictionary constructor accepts only exact conversions and
 * otherwise uses defaults, while writes through the registry convert loosely and ignore unknown
 * choices. The first Config made registers the properties, and both constructors pass through that
 * step.
 */
#include "helper/settings/Config.h"

#include <optional>
#include <vector>

#include "Sources/QVKit/DictionaryGetters.h"
#include "Sources/QVLanguage/QVLanguage.h"
#include "platform/foundation/PropertyRegistry.h"

namespace helper {

namespace {

using platform::Property;
using platform::Value;

// The lambdas copy the member pointer, so they stay valid after this function returns; they hold
// no Config and work on whichever one is passed in.
Property<Config> boolean(const char* name, bool Config::*member) {
  return {name, [member](const Config& config) { return Value(config.*member); },
          [member](Config& config, const Value& value) { config.*member = value.boolValue(); }};
}

Property<Config> integer(const char* name, std::int64_t Config::*member) {
  return {name, [member](const Config& config) { return Value(config.*member); },
          [member](Config& config, const Value& value) { config.*member = value.longLongValue(); }};
}

// Seen as its signed raw value; a raw value the choice does not have is not taken.
template <class Choice>
Property<Config> choice(const char* name, Choice Config::*member, std::optional<Choice> (*fromRaw)(std::int64_t)) {
  return {name, [member](const Config& config) { return Value(rawValue(config.*member)); },
          [member, fromRaw](Config& config, const Value& value) {
            // An unknown raw value leaves the current choice alone: writing 2 to
            // exceedLimitActionType while it is keep leaves it keep.
            if (auto chosen = fromRaw(value.longLongValue())) config.*member = *chosen;
          }};
}

std::optional<QVLanguage::LanguageType> languageFromRaw(std::int64_t raw) { return QVLanguage::languageTypeFromRaw(raw); }

Property<Config> language() {
  return {"languageType", [](const Config& config) { return Value(QVLanguage::rawValue(config.languageType)); },
          [](Config& config, const Value& value) {
            if (auto chosen = languageFromRaw(value.longLongValue())) config.languageType = *chosen;
          }};
}

bool declareProperties() {
  return platform::PropertyRegistry::shared().declare<Config, NSObject::KVO>({
      boolean("autoBoot", &Config::autoBoot),
      choice("statusItemStyle", &Config::statusItemStyle, &statusItemStyleFromRaw),
      boolean("colorfulStatusItem", &Config::colorfulStatusItem),
      language(),
      boolean("state", &Config::state),
      integer("minLimitLevel", &Config::minLimitLevel),
      integer("maxLimitLevel", &Config::maxLimitLevel),
      integer("warningLevel", &Config::warningLevel),
      boolean("hotProtect", &Config::hotProtect),
      integer("hotProtectTemperature", &Config::hotProtectTemperature),
      choice("sleepChargeStrategy", &Config::sleepChargeStrategy, &systemSleepChargeStrategyFromRaw),
      choice("exceedLimitActionType", &Config::exceedLimitActionType, &exceedLimitActionTypeFromRaw),
      boolean("ignoreCloseSystemOptimizedBatteryCharging", &Config::ignoreCloseSystemOptimizedBatteryCharging),
      boolean("closeSystemOptimizedBatteryChargingHasShown", &Config::closeSystemOptimizedBatteryChargingHasShown),
  });
}

// The value under the key when it converts exactly to T: a whole number within range, a Boolean
// (or a number that is exactly 0 or 1) for bool.
template <class T>
std::optional<T> exact(const Value::Dict& dict, const char* key) {
  // A missing key and a value that does not convert both give none, so callers handle them with
  // one fallback.
  auto found = dict.find(key);
  if (found == dict.end()) return std::nullopt;
  return QVKit::exactElement<T>(found->second);
}

// Only the integer 1 chooses the second case.
template <class Choice>
Choice oneOrDefault(const Value::Dict& dict, const char* key) {
  // An empty optional compares unequal to 1, so a missing key, a wrong kind and a 2 all give case
  // 0. This differs from a write by name, where a 2 changes nothing.
  return exact<std::int64_t>(dict, key) == 1 ? static_cast<Choice>(1) : static_cast<Choice>(0);
}

QVLanguage::LanguageType languageFrom(const Value::Dict& dict) {
  // Read as one byte, so 256 or -1 does not convert and falls back to the current language, just
  // like an unknown raw value.
  auto raw = exact<std::uint8_t>(dict, "languageType");
  auto type = raw ? QVLanguage::languageTypeFromRaw(*raw) : std::nullopt;
  return type ? *type : QVLanguage::QVLanguage::currentLanguageType();
}

}  // namespace

Config::Config() {
  // A function-local static runs the declaration once even when several threads make their first
  // Config together.
  static const bool declared = declareProperties();
  (void)declared;
}

Config::Config(const Value::Dict& dict) : Config() {
  // These fallbacks overwrite the initial values in the header, so a default changed there must be
  // changed here too. Only languageType differs on purpose.
  autoBoot = exact<bool>(dict, "autoBoot").value_or(false);
  // Two fallbacks: 0 stands in for a missing or inexact number, style0 for a number that names no
  // style.
  statusItemStyle = statusItemStyleFromRaw(exact<std::int64_t>(dict, "statusItemStyle").value_or(0))
                        .value_or(StatusItemStyle::style0);
  colorfulStatusItem = exact<bool>(dict, "colorfulStatusItem").value_or(true);
  languageType = languageFrom(dict);
  state = exact<bool>(dict, "state").value_or(false);
  // The fallback covers only a missing or inexact value; a whole number such as 95 is stored as
  // given.
  minLimitLevel = exact<std::int64_t>(dict, "minLimitLevel").value_or(40);
  maxLimitLevel = exact<std::int64_t>(dict, "maxLimitLevel").value_or(80);
  warningLevel = exact<std::int64_t>(dict, "warningLevel").value_or(10);
  hotProtect = exact<bool>(dict, "hotProtect").value_or(false);
  hotProtectTemperature = exact<std::int64_t>(dict, "hotProtectTemperature").value_or(35);
  sleepChargeStrategy = oneOrDefault<SystemSleepChargeStrategy>(dict, "sleepChargeStrategy");
  exceedLimitActionType = oneOrDefault<ExceedLimitActionType>(dict, "exceedLimitActionType");
  ignoreCloseSystemOptimizedBatteryCharging = exact<bool>(dict, "ignoreCloseSystemOptimizedBatteryCharging").value_or(false);
  closeSystemOptimizedBatteryChargingHasShown =
      exact<bool>(dict, "closeSystemOptimizedBatteryChargingHasShown").value_or(false);
}

}  // namespace helper
