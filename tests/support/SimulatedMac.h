#pragma once
// The whole simulated Mac for tests across processes, in a test's fresh root: powersim serving its
// machine, a console user, and on request the helper installed and started as launchd would, and
// the stand-in main application (signed or not). The children get the root, the time scale and
// the private bus (PrivateBus.h, made before this) through their environment. The build must hold
// powersim, the helper, voltmere-app, launchctl and the PowerUI plug-in.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/SigningChain.h"
#include "tests/support/TemporaryRoot.h"

namespace testsupport {

class SimulatedMac {
 public:
  static constexpr const char* helperPath = "/Library/PrivilegedHelperTools/com.Tolvane.Voltmere.Helper";
  static constexpr const char* jobFilePath = "/Library/LaunchDaemons/com.Tolvane.Voltmere.Helper.plist";
  static constexpr const char* helperSocketPath = "/private/var/run/xpc/com.Tolvane.Voltmere.Helper";
  static constexpr const char* controlPath = "/private/var/run/powersim.control";
  static constexpr const char* consoleUser = "alice";

  // Starts powersim with `powersimArguments` and waits for its sockets.
  SimulatedMac(const TemporaryRoot& root, std::vector<std::string> powersimArguments, double timeScale);
  ~SimulatedMac();

  std::vector<std::string> environment() const;
  ChildProcess& powersim() { return *powersim_; }

  // One control request; a null answer when powersim does not answer.
  nlohmann::json request(const nlohmann::json& request);
  nlohmann::json state() { return request({{"cmd", "state"}}); }
  // A key's bytes as hex, from the state; empty when there is none.
  std::string key(const std::string& name);

  // Installs the helper (with its job file, the launchctl stand-in and PowerUI) and starts it;
  // waits for its socket.
  ChildProcess& startHelper();
  ChildProcess& helper() { return *helper_; }

  // Copies voltmere-app to the macOS path, signed by `chain` with `identifier` unless the chain is
  // null; its host path.
  std::string installApp(const std::string& macPath, const SigningChain* chain,
                         const std::string& identifier = "com.Tolvane.Voltmere") const;
  // Runs the app at a host path once with `arguments`.
  ChildProcess::Finished runApp(const std::string& app, std::vector<std::string> arguments) const;
  // Writes the settings file the helper reads.
  void writeSettings(const std::string& assignments) const;

 private:
  const TemporaryRoot& root_;
  double timeScale_;
  std::unique_ptr<ChildProcess> powersim_;
  std::unique_ptr<ChildProcess> helper_;
  int control_ = -1;
  std::string pending_;
};

}  // namespace testsupport
