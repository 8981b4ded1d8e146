/*
 * Reads and updates the rating figures in a dictionary taken from the user defaults, treating
 * entries of an unusable kind as absent. Changes stay in memory until the caller stores them.
 */
#include "Sources/QVAppRating/RatingState.h"

#include <cmath>

#include "platform/foundation/Numeric.h"

namespace QVAppRating {
namespace {

// Booleans are turned away even where they pass as numbers.
const platform::Value* numberAt(const platform::Value::Dict& values, const char* key) {
  auto found = values.find(key);
  if (found == values.end() || !found->second.isNumber() || found->second.boolean()) return nullptr;
  return &found->second;
}

}  // namespace

// Anything but a dictionary leaves the state empty, so the next launch counts as the first.
RatingState::RatingState(const std::optional<platform::Value>& stored) {
  if (stored && stored->dict()) values_ = *stored->dict();
}

std::optional<std::int64_t> RatingState::execCount() const {
  const platform::Value* number = numberAt(values_, execCountKey);
  if (!number) return std::nullopt;
  if (auto integer = number->integer()) return *integer;
  if (auto large = number->unsignedInteger()) return platform::checkedCast<std::int64_t>(*large);
  const double real = *number->real();
  // A real counts only when whole: 3.0 gives 3, while 3.5 and NaN give none.
  if (std::trunc(real) != real) return std::nullopt;
  return platform::checkedCast<std::int64_t>(real);
}

std::optional<double> RatingState::time(const char* key) const {
  const platform::Value* number = numberAt(values_, key);
  if (!number || !std::isfinite(number->doubleValue())) return std::nullopt;
  return number->doubleValue();
}

// A missing or zero first launch time is replaced by now, once. The count stops at the largest
// integer instead of overflowing.
RatingState::Launch RatingState::countLaunch(double now) {
  Launch launch;
  if (auto stored = firstLaunchTime(); stored && *stored != 0) {
    launch.firstLaunchTime = *stored;
  } else {
    launch.firstLaunchTime = now;
    values_[firstLaunchTimeKey] = now;
  }
  launch.execCount = platform::saturatingAdd<std::int64_t>(execCount().value_or(0), 1);
  values_[execCountKey] = launch.execCount;
  return launch;
}

// The first launch time stays, so only the count has to be earned again.
void RatingState::promptShown(double time) {
  values_[lastShowTimeKey] = time;
  values_[execCountKey] = std::int64_t{0};
}

}  // namespace QVAppRating
