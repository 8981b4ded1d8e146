/*
 * Runs the simulated machine as real processes that share one root folder, one time scale and one
 * bus address through their environment. The constructor prepares the console user, starts
 * powersim and keeps a connection to its control socket open. Requests travel over that connection
 * as lines of JSON, one answer per request. The helper and the app are copied from the build tree
 * into the root before they run there. Start-up problems are test failures, so an object exists
 * even when powersim did not come up.
 */
#include "tests/support/SimulatedMac.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "tests/support/Eventually.h"
#include "tests/support/RunningProgram.h"

namespace testsupport {

namespace {

constexpr auto startTimeout = std::chrono::seconds(20);

int connectStream(const std::string& hostPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its terminating zero: with Linux's 108 bytes, 107 characters fit and
  // 108 are refused.
  if (hostPath.size() >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path, hostPath.c_str(), hostPath.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void copyExecutable(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::error_code failure;
  // A new file rather than new bytes in the old one, which a process that has just ended may still
  // hold for a moment ("Text file busy").
  std::filesystem::remove(to, failure);
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, failure);
  if (failure) ADD_FAILURE() << "cannot copy " << from << ": " << failure.message();
}

}  // namespace

SimulatedMac::SimulatedMac(const TemporaryRoot& root, std::vector<std::string> powersimArguments, double timeScale)
    : root_(root), timeScale_(timeScale) {
  // The user id here and the one in the console_user file must stay the same.
  root.addUser(consoleUser, 501);
  root.writeFile("/private/var/run/console_user", std::string(consoleUser) + " 501\n");
  std::vector<std::string> arguments{RunningProgram::built("tools/powersim/powersim")};
  arguments.insert(arguments.end(), powersimArguments.begin(), powersimArguments.end());
  powersim_ = std::make_unique<ChildProcess>(arguments, environment());
  const std::string control = root.host(controlPath);
  // Retries until the socket accepts a connection, and gives up early when powersim has exited.
  // Since that exit also satisfies the wait, the descriptor is checked once more.
  if (!eventually([&] { return (control_ = connectStream(control)) >= 0 || !powersim_->isRunning(); }, startTimeout) ||
      control_ < 0) {
    ADD_FAILURE() << "powersim did not start";
  }
}

SimulatedMac::~SimulatedMac() {
  if (control_ >= 0) ::close(control_);
  // The helper is dropped while powersim still runs, so it does not lose its machine first.
  helper_.reset();
  if (powersim_->isRunning()) {
    powersim_->signal(SIGTERM);
    powersim_->waitForExit(std::chrono::seconds(10));
  }
}

std::vector<std::string> SimulatedMac::environment() const {
  // A stream writes the scale without padding: 0.5 becomes "0.5", where std::to_string would give
  // "0.500000".
  std::ostringstream scale;
  scale << timeScale_;
  std::vector<std::string> variables{"QV_PLATFORM_ROOT=" + root_.hostPath(), "QV_PLATFORM_TIME_SCALE=" + scale.str()};
  // Without a private bus the children get none, never the machine's own.
  const char* bus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  variables.push_back(std::string("DBUS_SYSTEM_BUS_ADDRESS=") +
                      (bus ? bus : "unix:path=" + root_.hostPath() + "/no-system-bus"));
  return variables;
}

// Returns JSON null when there is no connection, the send fails or is cut short, the peer closes,
// or the answer is not valid JSON. Otherwise it blocks until a full line has come, with no time
// limit.
nlohmann::json SimulatedMac::request(const nlohmann::json& request) {
  if (control_ < 0) return nullptr;
  const std::string line = request.dump() + "\n";
  // MSG_NOSIGNAL turns a vanished powersim into an error here instead of a SIGPIPE that would end
  // the test program.
  if (::send(control_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return nullptr;
  std::size_t newline;
  // One recv may bring part of a line or more than one. If pending_ holds "{}\n[1", the answer is
  // "{}" and "[1" stays for the next call.
  while ((newline = pending_.find('\n')) == std::string::npos) {
    char buffer[8192];
    ssize_t received = ::recv(control_, buffer, sizeof(buffer), 0);
    if (received <= 0) return nullptr;
    pending_.append(buffer, static_cast<std::size_t>(received));
  }
  // With exceptions off, bad text gives a discarded value, and its line is still removed below so
  // that the next answer starts cleanly.
  auto answer = nlohmann::json::parse(pending_.substr(0, newline), nullptr, false);
  pending_.erase(0, newline + 1);
  return answer.is_discarded() ? nlohmann::json(nullptr) : answer;
}

// An unreachable powersim and an unknown key both give an empty string. A key whose value is not a
// JSON string makes get throw.
std::string SimulatedMac::key(const std::string& name) {
  auto answer = state();
  if (!answer.is_object() || !answer.contains("keys") || !answer["keys"].contains(name)) return "";
  return answer["keys"][name].get<std::string>();
}

// Calling this again replaces the executables, the job file and the process. The reference
// returned belongs to helper_, so it is valid only until the next start or the end of this object.
ChildProcess& SimulatedMac::startHelper() {
  const std::string helper = root_.host(helperPath);
  copyExecutable(RunningProgram::built("helper/com.Tolvane.Voltmere.Helper"), helper);
  copyExecutable(RunningProgram::built("tools/launchctl/launchctl"), root_.host("/bin/launchctl"));
  copyExecutable(RunningProgram::built("platform/powerui/PowerUI"),
                 root_.host("/System/Library/PrivateFrameworks/PowerUI.framework/PowerUI"));
  root_.writeFile(jobFilePath,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Label</key>"
                  "<string>com.Tolvane.Voltmere.Helper</string></dict></plist>\n");
  // An earlier helper's socket would pass for the new one's before it listens.
  const std::string socket = root_.host(helperSocketPath);
  std::filesystem::remove(socket);
  helper_ = std::make_unique<ChildProcess>(std::vector<std::string>{helper}, environment());
  // The socket file appearing is the sign of readiness. An exit ends the wait early, and the
  // second check catches a helper that made its socket and then died.
  if (!eventually([&] { return std::filesystem::exists(socket) || !helper_->isRunning(); }, startTimeout) ||
      !helper_->isRunning()) {
    ADD_FAILURE() << "the helper did not start";
  }
  return *helper_;
}

// A null chain leaves the app unsigned. The result of signing is not looked at because sign()
// reports its own failure to the test.
std::string SimulatedMac::installApp(const std::string& macPath, const SigningChain* chain,
                                     const std::string& identifier) const {
  const std::string app = root_.host(macPath);
  copyExecutable(RunningProgram::built("tools/voltmere-app/voltmere-app"), app);
  if (chain) chain->sign(app, identifier);
  return app;
}

ChildProcess::Finished SimulatedMac::runApp(const std::string& app, std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), app);
  return ChildProcess::run(arguments, environment());
}

// Runs the program straight from the build tree; the environment directs it to this root. Words
// are split at white space, so "a=1 b=2" becomes two arguments and no value can contain a space.
void SimulatedMac::writeSettings(const std::string& assignments) const {
  std::istringstream words(assignments);
  std::vector<std::string> arguments{RunningProgram::built("tools/voltmere-app/voltmere-app"), "settings"};
  for (std::string word; words >> word;) arguments.push_back(word);
  auto finished = ChildProcess::run(arguments, environment());
  if (finished.status != 0) ADD_FAILURE() << "cannot write the settings: " << finished.output;
}

}  // namespace testsupport
