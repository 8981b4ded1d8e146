#pragma once
// Rating prompts for an application the store installed: launches are counted in the user
// defaults, and once enough launches and days have passed the user is asked to rate it, through
// the system's review request on macOS 15 and later, else on the store's write-review page.
// Other installs are never counted. Main thread only.

#include <cstdint>
#include <string>

namespace QVAppRating {

class QVAppRating {
 public:
  QVAppRating() = delete;

  // Counts one launch and, when the count reaches `minExecCount`, the first counted launch lies
  // `daysSinceFirstLaunch` days back and the last prompt `daysSinceLastPrompt` days, schedules the
  // prompt on the main queue `delayInSeconds` from now. The count starts again when it runs.
  static void showIfNeeded(const std::string& appID, std::int64_t minExecCount, std::int64_t daysSinceFirstLaunch,
                           std::int64_t daysSinceLastPrompt, double delayInSeconds);
  // Asks for a rating now; nothing is counted or stored.
  static void showImmediately(const std::string& appID);
};

}  // namespace QVAppRating
