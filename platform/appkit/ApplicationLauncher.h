#pragma once
// Starting the application anew: "/usr/bin/open -n <bundle>" where the simulated Mac has its open
// tool (OpenTool.h); elsewhere the bundle's executable runs as a new process of its own, beside this
// one, and is not waited for. Then this instance may end. Tests record both instead of doing them.

#include <optional>
#include <string>
#include <vector>

namespace platform {

class ApplicationLauncher {
 public:
  // Nothing on success; otherwise the reason it could not start.
  static std::optional<std::string> openNewInstance(const std::string& bundlePath);
  // Ends this application (the shared application's terminate).
  static void terminateApplication();

  // Tests: while it lives, launches and terminations are recorded, and a launch fails with
  // `failure` when one is given.
  class Recorder {
   public:
    explicit Recorder(std::optional<std::string> failure = std::nullopt);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    std::vector<std::string> launchedBundles() const;
    int terminations() const;
  };
};

}  // namespace platform
