#pragma once
// The rating state the user defaults keep under "QVAppRating": when the first counted launch was,
// how many launches were counted since the last prompt, and when the last prompt was due.
//
// The dictionary comes from a file anyone may edit, so a value stored in another form reads as
// missing: the count must be an integral number, the times any finite number, and a Boolean is
// neither. Keys of its own that the dictionary holds besides these stay as they are.

#include <cstdint>
#include <optional>

#include "platform/foundation/Value.h"

namespace QVAppRating {

class RatingState {
 public:
  static constexpr const char* defaultsKey = "QVAppRating";
  static constexpr const char* firstLaunchTimeKey = "AppRateFirstLaunchTime";
  static constexpr const char* execCountKey = "AppRateExecCount";
  static constexpr const char* lastShowTimeKey = "AppRateLastShowTime";

  // Empty when nothing is stored or what is stored is no dictionary.
  explicit RatingState(const std::optional<platform::Value>& stored);

  // Seconds since 1970.
  std::optional<double> firstLaunchTime() const { return time(firstLaunchTimeKey); }
  std::optional<std::int64_t> execCount() const;
  std::optional<double> lastShowTime() const { return time(lastShowTimeKey); }

  struct Launch {
    double firstLaunchTime = 0;
    std::int64_t execCount = 0;
  };
  // Counts one launch at `now`: a first-launch time of 0 or none becomes `now`, and the count
  // (none: 0) grows by one, stopping at its largest value.
  Launch countLaunch(double now);
  // A prompt was due at `time`: counting starts again from 0.
  void promptShown(double time);

  const platform::Value::Dict& values() const { return values_; }

 private:
  std::optional<double> time(const char* key) const;

  platform::Value::Dict values_;
};

}  // namespace QVAppRating
