// How soon normal charging is back once the main application's connection goes: from the client's
// socket close to the restore writes being in the machine (powersim's SMC keys), with the helper,
// powersim and this program (signed as the main application) as real processes. And how much
// memory the helper holds, idle after start and while it controls. Run it from the build folder
// (or with QV_BUILD_DIR).

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/xpc/NSXPCConnection.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/SigningChain.h"
#include "tests/support/SimulatedMac.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Bench {
  Bench() {
    if (!std::getenv("QV_BUILD_DIR")) setenv("QV_BUILD_DIR", std::filesystem::current_path().c_str(), 0);
    bus = std::make_unique<testsupport::PrivateBus>();
    root = std::make_unique<testsupport::TemporaryRoot>();
    chain = std::make_unique<testsupport::SigningChain>(root->hostPath() + "/chain");
    chain->installRoot();
    // This program is the main application the helper admits.
    chain->sign(std::filesystem::read_symlink("/proc/self/exe"), "com.Tolvane.Voltmere");
    mac = std::make_unique<testsupport::SimulatedMac>(*root, std::vector<std::string>{"--profile", "older", "--level", "70"}, 1.0);
    mac->writeSettings("state=true maxLimitLevel=60 exceedLimitActionType=1");
    mac->startHelper();
    // The control loop only holds the level while the main application runs.
    app = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{mac->installApp("/Applications/voltmere-app", chain.get()), "run"}, mac->environment(), true);
  }

  // Starts the control over a connection of this process; true once the level is held.
  bool startAndHold(std::shared_ptr<platform::NSXPCConnection>& connection) {
    connection = std::make_shared<platform::NSXPCConnection>("com.Tolvane.Voltmere.Helper");
    connection->resume();
    std::mutex mutex;
    std::condition_variable replied;
    bool done = false;
    connection->remoteObjectProxy().call("startWithReply:", {}, [&](const platform::Value::Array&) {
      std::lock_guard lock(mutex);
      done = true;
      replied.notify_all();
    });
    std::unique_lock lock(mutex);
    return replied.wait_for(lock, std::chrono::seconds(10), [&] { return done; }) && mac->key("CH0B") == "02";
  }

  std::unique_ptr<testsupport::PrivateBus> bus;
  std::unique_ptr<testsupport::TemporaryRoot> root;
  std::unique_ptr<testsupport::SigningChain> chain;
  std::unique_ptr<testsupport::SimulatedMac> mac;
  std::unique_ptr<testsupport::ChildProcess> app;
};

void RestoreAfterTheClientCloses(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    std::shared_ptr<platform::NSXPCConnection> connection;
    if (!bench.startAndHold(connection)) {
      state.SkipWithError("the helper did not hold the level");
      return;
    }
    const auto closed = Clock::now();
    connection->invalidate();
    while (bench.mac->key("CH0B") != "00") {
      if (Clock::now() - closed > std::chrono::seconds(5)) {
        state.SkipWithError("normal charging did not come back");
        return;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - closed).count());
  }
}
BENCHMARK(RestoreAfterTheClientCloses)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The helper's resident memory in MB, as the kernel counts it.
double residentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return static_cast<double>(std::stoul(line.substr(6))) / 1024.0;
  }
  return 0;
}

// What each figure should stay under, printed beside it as "target_MB".
constexpr double idleTarget = 8;
constexpr double controllingTarget = 10;

void IdleHelperResidentMemory(benchmark::State& state) {
  // A fresh helper, before any request: what launchd's on-demand start costs.
  testsupport::TemporaryRoot root;
  testsupport::SimulatedMac mac(root, {"--profile", "older"}, 1.0);
  mac.startHelper();
  double megabytes = 0;
  for (auto _ : state) megabytes = residentMegabytes(mac.helper().pid());
  state.counters["helper_rss_MB"] = megabytes;
  state.counters["target_MB"] = idleTarget;
}
BENCHMARK(IdleHelperResidentMemory)->Iterations(1);

void ControllingHelperResidentMemory(benchmark::State& state) {
  // The helper holding the level for the main application, after some timer passes.
  Bench bench;
  std::shared_ptr<platform::NSXPCConnection> connection;
  if (!bench.startAndHold(connection)) {
    state.SkipWithError("the helper did not hold the level");
    return;
  }
  std::this_thread::sleep_for(std::chrono::seconds(12));
  double megabytes = 0;
  for (auto _ : state) megabytes = residentMegabytes(bench.mac->helper().pid());
  state.counters["helper_rss_MB"] = megabytes;
  state.counters["target_MB"] = controllingTarget;
}
BENCHMARK(ControllingHelperResidentMemory)->Iterations(1);

}  // namespace
