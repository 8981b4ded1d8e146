/*
 * Decides whether a review prompt shows by counting the application's recent prompts in the stored
 * history, and adds the new one when it is granted. A request takes the application's key and the
 * wall time, then holds one process-wide mutex while it reads, checks and rewrites the history.
 * The same mutex guards the list a Recorder reads, so a request and its recorded outcome stay
 * together.
 */
#include "platform/storekit/SKStoreReviewController.h"

#include <cmath>
#include <mutex>
#include <optional>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {
namespace {

struct Recording {
  std::mutex mutex;  // also keeps two requests of the process from counting the same history
  bool active = false;
  std::vector<SKStoreReviewController::Request> requests;
};

Recording& recording() {
  // Allocated once and never destroyed, so a request made while the process exits still finds a
  // live mutex.
  static auto* shared = new Recording();
  return *shared;
}

std::string applicationKey() {
  auto main = Bundle::main();
  return main->bundleIdentifier().value_or(main->bundlePath());
}

// The moments of the application's prompts that still count at `now`.
Value::Array promptsWithinPeriod(const Value::Dict& history, const std::string& application, double now) {
  Value::Array recent;
  auto entry = history.find(application);
  if (entry == history.end() || !entry->second.array()) return recent;
  for (const Value& time : *entry->second.array()) {
    if (!time.isNumber() || time.boolean()) continue;
    const double seconds = time.doubleValue();
    // A prompt exactly 365 days old (31,536,000 seconds) no longer counts. A time later than now
    // gives a negative age and does count, as after the clock was set back.
    if (std::isfinite(seconds) && now - seconds < SKStoreReviewController::periodSeconds) recent.push_back(seconds);
  }
  return recent;
}

// Stores the prompt when the application has prompts left; whether it showed.
bool showIfAllowed(const std::string& application, double now) {
  UserDefaults defaults(SKStoreReviewController::historyDomain);
  Value::Dict history = defaults.dictionary(SKStoreReviewController::historyKey).value_or(Value::Dict{});
  Value::Array recent = promptsWithinPeriod(history, application, now);
  // With three recent prompts the request ends here and nothing is written, so a refused request
  // does not use up or prolong the limit.
  if (recent.size() >= static_cast<std::size_t>(SKStoreReviewController::promptsPerPeriod)) return false;
  recent.push_back(now);
  // Replaces the whole entry with the recent moments, which also drops expired and malformed ones.
  // Other applications' entries stay as they were read.
  history[application] = std::move(recent);
  defaults.set(SKStoreReviewController::historyKey, std::move(history));
  return defaults.synchronize();
}

}  // namespace

void SKStoreReviewController::requestReview() {
  const std::string application = applicationKey();
  const double now = Clock::shared()->wallTime();
  auto& record = recording();
  std::lock_guard lock(record.mutex);
  const bool shown = showIfAllowed(application, now);
  if (record.active) record.requests.push_back({application, now, shown});
}

SKStoreReviewController::Recorder::Recorder() {
  auto& record = recording();
  std::lock_guard lock(record.mutex);
  // Recorders share one flag and one list: starting another clears what was recorded, and the end
  // of either stops recording for both. Use one at a time.
  record.active = true;
  record.requests.clear();
}

SKStoreReviewController::Recorder::~Recorder() {
  auto& record = recording();
  std::lock_guard lock(record.mutex);
  record.active = false;
  record.requests.clear();
}

std::vector<SKStoreReviewController::Request> SKStoreReviewController::Recorder::requests() const {
  auto& record = recording();
  std::lock_guard lock(record.mutex);
  return record.requests;
}

}  // namespace platform
