/*
 * Reads the region and the first weekday from the global defaults domain, afresh on each call, and
 * accepts a value only if its type fits. An absent or unusable region becomes "en_US"; the weekday
 * has no default here and comes back empty.
 */
#include "platform/foundation/SystemRegion.h"

#include "platform/foundation/Numeric.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {
namespace {

std::optional<Value> globalValue(const std::string& key) {
  auto global = UserDefaults::standard().persistentDomain(UserDefaults::globalDomainName);
  if (!global) return std::nullopt;
  auto found = global->find(key);
  if (found == global->end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::string systemRegionIdentifier() {
  auto region = globalValue("AppleLocale");
  if (region && region->string() && !region->string()->empty()) return *region->string();
  return "en_US";
}

std::optional<int> userFirstWeekday() {
  auto choices = globalValue("AppleFirstWeekday");
  const Value* gregorian = choices ? choices->find("gregorian") : nullptr;
  if (!gregorian || !gregorian->isNumber()) return std::nullopt;
  auto weekday = checkedCast<int>(gregorian->doubleValue());
  // Only 1 to 7 count as weekdays, so a stored 0 or 8 reads as unset.
  if (!weekday || *weekday < 1 || *weekday > 7) return std::nullopt;
  return weekday;
}

}  // namespace platform
