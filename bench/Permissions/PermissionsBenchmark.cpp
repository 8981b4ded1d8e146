// What the permission probes cost once a second while a poll runs: one tick of a poll that checks
// all three kinds, and each probe on its own, with the privacy facts granting all three and a window
// list of 200 windows where only the last one counts for Screen Recording (the others are this
// process's), so the walk goes through the list.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Sources/QVPermissionManager/QVPermissionManager.h"
#include "platform/coregraphics/CGWindowList.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/PrivacyFacts.h"
#include "tests/support/PrivacyGrants.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using QVPermissionManager::QVPermissionModel;
using Kind = QVPermissionManager::QVPermissionAuthType;
using QVPermissionManager::QVPermissionManager;

constexpr int windowCount = 200;

// Another application, for the one window that counts: a child that waits to be ended.
class OtherApplication {
 public:
  OtherApplication() : pid_(fork()) {
    if (pid_ == 0) {
      pause();
      _exit(0);
    }
  }
  ~OtherApplication() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

// The simulated Mac of every benchmark here.
struct Mac {
  Mac() {
    testsupport::useSystemVersion(root, "15.0");
    for (const char* service : {platform::kTCCServiceAccessibility, platform::kTCCServiceSystemPolicyAllFiles,
                                platform::kTCCServiceScreenCapture})
      testsupport::setPrivacyGrant(root, service, true);
    platform::Value::Array windows;
    for (int i = 0; i < windowCount; ++i) {
      const std::int64_t owner = i == windowCount - 1 ? other.pid() : getpid();
      platform::Value::Dict window;
      window["pid"] = owner;
      window["layer"] = 0;
      window["name"] = "Window " + std::to_string(i);
      window["bounds"] = platform::Value::Dict{{"X", i}, {"Y", i}, {"Width", 400}, {"Height", 300}};
      window["onscreen"] = true;
      windows.emplace_back(std::move(window));
    }
    testsupport::writePropertyList(root, platform::windowServerListPath, windows);
  }

  testsupport::TemporaryRoot root;
  testsupport::ScopedMainBundle bundle{root, {{"CFBundleIdentifier", "com.example.bench"}}};
  OtherApplication other;
};

template <bool (QVPermissionManager::*probe)() const>
void Probe(benchmark::State& state) {
  Mac mac;
  const auto& manager = QVPermissionManager::shared();
  for (auto _ : state)
    if (!((*manager).*probe)()) state.SkipWithError("the probe did not answer granted");
}
BENCHMARK(Probe<&QVPermissionManager::getPrivacyAccessibilityIsEnabled>)->Name("AccessibilityProbe");
BENCHMARK(Probe<&QVPermissionManager::getFullDiskAccessIsEnabled>)->Name("FullDiskAccessProbe");
BENCHMARK(Probe<&QVPermissionManager::getScreenCaptureIsEnabled>)->Name("ScreenCaptureProbe");

// A repeating poll that checks at every tick: everything granted, so no window is shown.
void PollTick(benchmark::State& state) {
  Mac mac;
  platform::ScopedManualDispatch dispatch;
  auto manager = QVPermissionManager::make();
  int windowsShown = 0;
  manager->allAuthPassedHandler = [&] { ++windowsShown; };
  manager->monitorPermissionAuth({QVPermissionModel::make(Kind::accessibility, ""),
                                  QVPermissionModel::make(Kind::fullDiskAccess, ""),
                                  QVPermissionModel::make(Kind::screenCapture, "")},
                                 1);
  for (auto _ : state)
    if (dispatch.advanceAndRun(std::chrono::seconds(1)) != 1) state.SkipWithError("not one tick per second");
  if (!manager->allAuthPassed() || windowsShown != 0) state.SkipWithError("the poll did not find everything granted");
}
BENCHMARK(PollTick);

}  // namespace
