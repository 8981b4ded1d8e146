#pragma once
// The applications the workspace knows, as Launch Services keeps them: every ".app" bundle in the
// simulated Mac's Applications folders ("/Applications", "/System/Applications" and each user's
// "~/Applications", at any depth but never inside another bundle), found afresh on every
// question, and the bundles registered elsewhere (a developer's build products) for the rest of
// the process. Paths are macOS paths.

#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"

namespace platform {

class ApplicationRegistry {
 public:
  static ApplicationRegistry& shared();

  // The bundle paths: the Applications folders in the order above, each sorted by path, then
  // the registered bundles in the order of registration; none twice.
  std::vector<std::string> applications() const;
  // False for a folder that is no application bundle (no Info.plist).
  bool registerApplication(const std::string& macPath);
  // Tests: forgets the registered bundles.
  void forgetRegisteredForTesting();

 private:
  ApplicationRegistry() = default;

  mutable std::mutex mutex_;
  std::vector<std::string> registered_;
};

// Launch Services' registration of the bundle at the file URL: 0, or kLSApplicationNotFoundErr
// (-10814) when it is no application bundle.
int LSRegisterURL(const URL& url, bool update);
inline constexpr int kLSApplicationNotFoundErr = -10814;

}  // namespace platform
