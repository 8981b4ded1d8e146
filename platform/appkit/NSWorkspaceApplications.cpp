// The workspace's applications: finding them in the registry, launching and opening them.

#include <algorithm>
#include <mutex>
#include <variant>

#include "platform/appkit/ApplicationRegistry.h"
#include "platform/appkit/DetachedLaunch.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

using Request = NSWorkspace::LaunchRecorder::Request;
using Kind = NSWorkspace::LaunchRecorder::Kind;

// One record serves the whole process, so recorded() on any thread and the LaunchRecorder methods
// share it; the mutex must be held to touch either field.
struct LaunchRecording {
  std::mutex mutex;
  std::optional<bool> succeeds;  // none: not recording
  std::vector<Request> requests;
};

// Allocated at first use and never deleted, so a launch call made while the process is destroying
// its statics still finds a live mutex.
LaunchRecording& launchRecording() {
  static auto* recording = new LaunchRecording();
  return *recording;
}

// What the test answers, when a test records.
std::optional<bool> recorded(Request request) {
  auto& recording = launchRecording();
  std::lock_guard lock(recording.mutex);
  // An empty result tells the caller to do the real work; nothing is stored then.
  if (!recording.succeeds) return std::nullopt;
  // The request is kept whichever answer follows, so a refused launch shows up in requests() too.
  recording.requests.push_back(std::move(request));
  return *recording.succeeds;
}

// "/Applications/Notes.app" gives "Notes.app". Without a slash, rfind returns npos, adding 1 wraps
// to 0, and the whole string comes back.
std::string folderName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The application's process running from that bundle, if there is one.
NSRunningApplication::Ref runningFrom(const std::string& bundlePath) {
  // Paths are compared as exact strings, so the caller must spell the bundle path as the running
  // application reports it. The first match wins.
  for (auto& application : NSRunningApplication::runningApplications())
    if (application->bundlePath() == bundlePath) return application;
  return nullptr;
}

// Returns either the started application or a message fit for display. The checks run from the
// bundle to its executable to the start itself, so the message names the first thing that failed.
std::variant<NSRunningApplication::Ref, std::string> launch(const std::string& bundlePath,
                                                            const std::vector<std::string>& arguments) {
  auto bundle = Bundle::atPath(bundlePath);
  if (!bundle || bundle->infoDictionary().empty())
    return "The application \xE2\x80\x9C" + folderName(bundlePath) + "\xE2\x80\x9D can\xE2\x80\x99t be found.";
  if (!bundle->executablePath())
    return "The application \xE2\x80\x9C" + folderName(bundlePath) +
           "\xE2\x80\x9D can\xE2\x80\x99t be opened: it has no executable.";
  // The executable is mapped through Root for starting, while the bundle path goes into the result
  // as it was given.
  const std::string executable = Root::map(*bundle->executablePath());
  auto started = launchDetached(executable, arguments);
  if (auto* error = std::get_if<std::string>(&started)) return *error;
  return std::make_shared<NSRunningApplication>(
      std::get<pid_t>(started), bundle->bundleIdentifier().value_or(""), executable,
      NSRunningApplication::Names{NSRunningApplication::namesOf(executable).localizedName, bundlePath});
}

// An application that already runs counts as launched, unless a new instance is wanted. The
// message of a failed launch is dropped, since the callers return only a bool.
bool launchUnlessRunning(const std::string& bundlePath, bool newInstance) {
  if (!newInstance && runningFrom(bundlePath)) return true;
  return std::holds_alternative<NSRunningApplication::Ref>(launch(bundlePath, {}));
}

// An absolute path is taken as it is, provided a bundle can be made from it. Any other name is
// compared with the folder names in the registry, with case: "Notes" and "Notes.app" both find
// "/Applications/Notes.app".
std::optional<std::string> bundleNamed(const std::string& appName) {
  if (appName.starts_with('/')) return Bundle::atPath(appName) ? std::optional<std::string>(appName) : std::nullopt;
  for (const auto& path : ApplicationRegistry::shared().applications()) {
    const std::string name = folderName(path);
    if (name == appName || name == appName + ".app") return path;
  }
  return std::nullopt;
}

}  // namespace

std::vector<URL> NSWorkspace::URLsForApplicationsWithBundleIdentifier(const std::string& bundleIdentifier) const {
  std::vector<URL> found;
  if (bundleIdentifier.empty()) return found;
  for (const auto& path : ApplicationRegistry::shared().applications()) {
    auto bundle = Bundle::atPath(path);
    // The identifier is optional, and an absent one equals no string, so bundles without one are
    // passed over.
    if (bundle && bundle->bundleIdentifier() == bundleIdentifier) found.push_back(URL::fileURLWithPath(path, true));
  }
  return found;
}

std::optional<URL> NSWorkspace::URLForApplicationWithBundleIdentifier(const std::string& bundleIdentifier) const {
  auto found = URLsForApplicationsWithBundleIdentifier(bundleIdentifier);
  if (found.empty()) return std::nullopt;
  // With several copies installed, the registry's order decides which one is used.
  return found.front();
}

std::vector<NSRunningApplication::Ref> NSWorkspace::runningApplications() const {
  return NSRunningApplication::runningApplications();
}

bool NSWorkspace::launchApplication(const std::string& appName) const {
  // Asked before the registry is consulted, so that under a recorder the call neither depends on
  // installed applications nor starts a process.
  if (auto answer = recorded({Kind::launchApplication, appName, {}, 0})) return *answer;
  auto path = bundleNamed(appName);
  return path && launchUnlessRunning(*path, false);
}

bool NSWorkspace::launchAppWithBundleIdentifier(const std::string& bundleIdentifier,
                                                NSWorkspaceLaunchOptions options) const {
  if (auto answer = recorded({Kind::launchAppWithBundleIdentifier, bundleIdentifier, {}, options})) return *answer;
  auto url = URLForApplicationWithBundleIdentifier(bundleIdentifier);
  // Only the new-instance bit matters here: NSWorkspaceLaunchDefault (0x00010000) & 0x00080000 is
  // 0, so a running application satisfies the call.
  return url && launchUnlessRunning(url->path(), (options & NSWorkspaceLaunchNewInstance) != 0);
}

void NSWorkspace::openApplicationAtURL(const URL& applicationURL, const NSWorkspaceOpenConfiguration& configuration,
                                       OpenApplicationCompletion completion) const {
  const std::string path = applicationURL.path();
  // Recorded on the caller's thread before dispatching, so a test finds the request as soon as
  // this call returns, and the answer is fixed even if the recorder is gone when the block runs.
  auto answer = recorded({Kind::openApplication, path, configuration, 0});
  // The block holds copies, because the caller's URL and configuration may no longer exist when it
  // runs. The completion is called on the global queue, not on the caller's thread.
  DispatchQueue::global()->async([path, configuration, answer, completion = std::move(completion)] {
    if (!completion) return;
    if (answer) {
      // A successful test answer carries an application with process id 0 and only its bundle path
      // filled in.
      if (*answer)
        return completion(
            std::make_shared<NSRunningApplication>(0, "", "", NSRunningApplication::Names{std::nullopt, path}),
            std::nullopt);
      return completion(nullptr, std::string("refused by the test"));
    }
    if (!configuration.createsNewApplicationInstance)
      if (auto running = runningFrom(path)) return completion(running, std::nullopt);
    auto launched = launch(path, configuration.arguments);
    if (auto* error = std::get_if<std::string>(&launched)) return completion(nullptr, *error);
    completion(std::get<NSRunningApplication::Ref>(launched), std::nullopt);
  });
}

NSWorkspace::LaunchRecorder::LaunchRecorder(bool succeeds) {
  auto& recording = launchRecording();
  std::lock_guard lock(recording.mutex);
  // Starting to record also clears the list, so the requests begin with this recorder.
  recording.succeeds = succeeds;
  recording.requests.clear();
}

NSWorkspace::LaunchRecorder::~LaunchRecorder() {
  auto& recording = launchRecording();
  std::lock_guard lock(recording.mutex);
  // Without an answer, recorded() lets launches through to the system again.
  recording.succeeds.reset();
  recording.requests.clear();
}

std::vector<NSWorkspace::LaunchRecorder::Request> NSWorkspace::LaunchRecorder::requests() const {
  auto& recording = launchRecording();
  std::lock_guard lock(recording.mutex);
  // Copied while the lock is held, so the caller can walk the list while other threads add to it.
  return recording.requests;
}

}  // namespace platform
