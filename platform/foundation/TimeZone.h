#pragma once
// TimeZone: a zone of the tz database, by identifier ("Asia/Shanghai", "GMT"), through ICU.
//
// The system time zone of the simulated Mac is where macOS keeps it: the link "/etc/localtime"
// under the root, pointing into a "zoneinfo" folder ("/var/db/timezone/zoneinfo/Europe/Berlin");
// without a readable link it is GMT. It is read afresh on each use, as the platform notices a
// change of zone.

#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace platform {

class TimeZone {
 public:
  // None for an identifier that the tz database does not know.
  static std::optional<TimeZone> named(const std::string& identifier);
  static TimeZone gmt();
  static TimeZone system();
  // NSTimeZone.default: the zone set with setDefault, else the system time zone.
  static TimeZone current();
  // None goes back to the system time zone.
  static void setDefault(std::optional<TimeZone> timeZone);

  const std::string& identifier() const { return identifier_; }
  // None when ICU cannot place the date (far outside its range).
  std::optional<int> secondsFromGMT(Date date) const;

  bool operator==(const TimeZone&) const = default;

 private:
  explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}

  std::string identifier_;
};

}  // namespace platform
