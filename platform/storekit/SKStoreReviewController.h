#pragma once
// SKStoreReviewController: the running application asks the system to let its user rate it, and
// the system decides whether the prompt shows: at most three times per application in any 365
// days, whatever the application asks.
//
// The simulated Mac keeps the moments at which it showed one in the user's preference domain
// "com.apple.storekit", under "ReviewPromptTimes": a dictionary from the application (its bundle
// identifier, else its bundle's path) to an array of seconds since 1970. An entry in another form
// counts as no prompt. Headless, a prompt that shows is that moment stored, nothing more.

#include <string>
#include <vector>

namespace platform {

class SKStoreReviewController {
 public:
  static constexpr const char* historyDomain = "com.apple.storekit";
  static constexpr const char* historyKey = "ReviewPromptTimes";
  static constexpr int promptsPerPeriod = 3;
  static constexpr double periodSeconds = 365 * 86400.0;

  // Asks for a prompt now, on the simulated Mac's wall clock; the system shows it or quietly not.
  static void requestReview();

  struct Request {
    std::string application;
    double time = 0;  // seconds since 1970
    bool shown = false;
    bool operator==(const Request&) const = default;
  };

  // Tests: while it lives, every request is recorded too, with whether it showed.
  class Recorder {
   public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    std::vector<Request> requests() const;
  };
};

}  // namespace platform
