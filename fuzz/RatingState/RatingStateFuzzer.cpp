// The rating state comes from the user's defaults, a file anyone may edit: whatever property list
// it holds, one counted launch and one prompt leave a state that reads back as they wrote it.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Sources/QVAppRating/RatingState.h"
#include "platform/foundation/PropertyList.h"

namespace {

constexpr double now = 1748736000.0;

void check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QVAppRating::RatingState state(platform::PropertyList::parse(platform::Bytes(data, data + size)));
  const auto before = state.execCount();
  const auto launch = state.countLaunch(now);
  check(std::isfinite(launch.firstLaunchTime) && launch.firstLaunchTime != 0);
  check(state.firstLaunchTime() == launch.firstLaunchTime && state.execCount() == launch.execCount);
  check(launch.execCount >= 1 || (before && launch.execCount == *before + 1));

  state.promptShown(now + 2);
  check(state.lastShowTime() == now + 2 && state.execCount() == 0);
  check(state.firstLaunchTime() == launch.firstLaunchTime);
  return 0;
}
