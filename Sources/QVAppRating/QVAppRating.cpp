/*
 * Decides when to ask for a rating. Each showIfNeeded call loads the state from the user defaults,
 * counts a launch and saves it before testing any condition, so launches that lead to no prompt
 * still add up. It is therefore meant to be called once per launch. The immediate path skips the
 * state and shares only the request itself.
 */
#include "Sources/QVAppRating/QVAppRating.h"

#include "Sources/QVAppRating/RatingState.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/storekit/SKStoreReviewController.h"
#include "platform/storekit/StoreEndpoints.h"

namespace QVAppRating {
namespace {

constexpr double secondsPerDay = 86400;

// The receipt file on disk is what marks a store install.
bool isStoreInstall() {
  return platform::FileManager::defaultManager().fileExists(platform::Bundle::main()->appStoreReceiptURL().path());
}

double now() { return platform::Clock::shared()->wallTime(); }

double seconds(std::int64_t days) { return static_cast<double>(days) * secondsPerDay; }

void store(const RatingState& state) {
  auto& defaults = platform::UserDefaults::standard();
  defaults.set(RatingState::defaultsKey, state.values());
  defaults.synchronize();
}

std::string writeReviewAddress(const std::string& appID) {
  return platform::StoreEndpoints::current().store.origin() + "/app/id" + appID + "?action=write-review";
}

void requestReview(const std::string& appID) {
  if (platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({15, 0, 0})) {
    platform::SKStoreReviewController::requestReview();
    return;
  }
  // If the address does not parse, nothing is opened.
  if (auto address = platform::URL::fromString(writeReviewAddress(appID)))
    platform::NSWorkspace::shared().openURL(*address);
}

}  // namespace

void QVAppRating::showIfNeeded(const std::string& appID, std::int64_t minExecCount, std::int64_t daysSinceFirstLaunch,
                               std::int64_t daysSinceLastPrompt, double delayInSeconds) {
  if (!isStoreInstall()) return;
  RatingState state(platform::UserDefaults::standard().object(RatingState::defaultsKey));
  const RatingState::Launch launch = state.countLaunch(now());
  store(state);

  if (launch.execCount < minExecCount) return;
  const double time = now();
  // Reaching the limit exactly is enough: 3 days are 259200 seconds, and a difference of 259200
  // passes.
  if (time - launch.firstLaunchTime < seconds(daysSinceFirstLaunch)) return;
  // With no recorded prompt, or a recorded time of zero or less, there is no wait.
  if (auto lastShow = state.lastShowTime(); lastShow && *lastShow > 0 && time - *lastShow < seconds(daysSinceLastPrompt))
    return;

  // The prompt stores the state as this launch left it: a launch counted meanwhile is not kept.
  platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(delayInSeconds),
                                              [state, appID, due = time + delayInSeconds]() mutable {
                                                // Works on the closure's own copy of the state and
                                                // records the planned time, not the moment it runs.
                                                // If the application quits during the delay, nothing
                                                // is recorded and the count stays, so a later launch
                                                // can still prompt.
                                                state.promptShown(due);
                                                store(state);
                                                requestReview(appID);
                                              });
}

void QVAppRating::showImmediately(const std::string& appID) { requestReview(appID); }

}  // namespace QVAppRating
