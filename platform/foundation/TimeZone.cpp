/*
 * Looks up time zones through ICU and keeps a process-wide default. A TimeZone stores just its
 * identifier, and an ICU zone is built from it again for each offset. The current zone is the
 * default, read under its mutex, or else the one that the system link names, with GMT whenever the
 * link or its name gives no zone.
 */
#include "platform/foundation/TimeZone.h"

#include <unicode/timezone.h>
#include <unicode/ucal.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/foundation/Root.h"

namespace platform {
namespace {

constexpr const char* localTimeLink = "/etc/localtime";

std::mutex defaultMutex;
std::optional<TimeZone>& defaultZone() {
  static std::optional<TimeZone> zone;
  return zone;
}

// "/var/db/timezone/zoneinfo/Europe/Berlin" -> "Europe/Berlin".
std::optional<std::string> zoneOfLinkTarget(const std::string& target) {
  constexpr std::string_view marker = "zoneinfo/";
  // The last marker counts, so "/zoneinfo/zoneinfo/Europe/Berlin" still gives "Europe/Berlin".
  const size_t at = target.rfind(marker);
  if (at == std::string::npos) return std::nullopt;
  return target.substr(at + marker.size());
}

}  // namespace

std::optional<TimeZone> TimeZone::named(const std::string& identifier) {
  if (identifier.empty()) return std::nullopt;
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
  icu::UnicodeString id;
  // ICU answers an unrecognized identifier with its unknown zone, not with null, so the ID has to
  // be compared.
  if (!zone || zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID, -1, US_INV)) return std::nullopt;
  return TimeZone(identifier);
}

TimeZone TimeZone::gmt() { return TimeZone("GMT"); }

TimeZone TimeZone::system() {
  std::error_code error;
  const auto target = std::filesystem::read_symlink(Root::map(localTimeLink), error);
  if (error) return gmt();
  auto identifier = zoneOfLinkTarget(target.string());
  if (!identifier) return gmt();
  return named(*identifier).value_or(gmt());
}

TimeZone TimeZone::current() {
  {
    std::lock_guard lock(defaultMutex);
    if (defaultZone()) return *defaultZone();
  }
  return system();
}

void TimeZone::setDefault(std::optional<TimeZone> timeZone) {
  std::lock_guard lock(defaultMutex);
  defaultZone() = std::move(timeZone);
}

std::optional<int> TimeZone::secondsFromGMT(Date date) const {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier_)));
  int32_t raw = 0, daylight = 0;
  UErrorCode status = U_ZERO_ERROR;
  // ICU takes and returns milliseconds; false means the date is UTC. Berlin in summer gives
  // 3600000 + 3600000, hence 7200 seconds.
  zone->getOffset(date.unixTime() * 1000.0, false, raw, daylight, status);
  if (U_FAILURE(status)) return std::nullopt;
  return (raw + daylight) / 1000;
}

}  // namespace platform
