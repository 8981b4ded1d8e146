/*
 * Does time arithmetic on nanosecond counts with saturating helpers, and converts seconds by way
 * of nanoseconds.
 */
#include "platform/dispatch/TimePoint.h"

#include "platform/foundation/Numeric.h"

namespace platform {

TimePoint operator+(TimePoint time, Duration delta) {
  return TimePoint{Duration(saturatingAdd(time.sinceStart.count(), delta.count()))};
}

Duration operator-(TimePoint later, TimePoint earlier) {
  return Duration(saturatingSub(later.sinceStart.count(), earlier.sinceStart.count()));
}

Duration durationFromNanoseconds(double nanoseconds) { return Duration(saturatingCast<Duration::rep>(nanoseconds)); }

// 0.5 gives 500,000,000 ns; a product beyond the range of Duration is capped by the saturating
// cast.
Duration durationFromSeconds(double seconds) { return durationFromNanoseconds(seconds * 1e9); }

double secondsFromDuration(Duration duration) { return static_cast<double>(duration.count()) / 1e9; }

}  // namespace platform
