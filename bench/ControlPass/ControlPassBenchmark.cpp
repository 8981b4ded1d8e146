// What one control pass costs in the steady state the helper spends most of its life in: the level
// at the limit with the adapter connected, charging already stopped, so the pass reads the settings
// file, the power sources and the temperature, posts the temperature and sets the charge light. It
// runs against the in-process simulated machine; "smc_calls" counts the SMC user-client calls of one
// pass.
//
// This program carries the main application's identifier itself, so that the second benchmark finds
// a running main application the way the daemon does, by looking through the process table.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "helper/AppManager/AppManager.h"
#include "helper/settings/QVDataManager.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/EmbeddedInfoPlist.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScopedAttachedMachine.h"

QV_EMBEDDED_INFO_PLIST(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleIdentifier</key>
  <string>com.Tolvane.Voltmere</string>
</dict>
</plist>
)");

namespace {

namespace fs = std::filesystem;
using platform::Value;

constexpr const char* settingsFile =
    "/Users/tester/Library/Application Support/com.Tolvane.Voltmere/Data/BatteryConfig.plist";

void writeText(const std::string& macPath, const std::string& text) {
  fs::path host = platform::Root::map(macPath);
  fs::create_directories(host.parent_path());
  std::ofstream(host) << text;
}

void writePlist(const std::string& macPath, const Value::Dict& dict) {
  fs::create_directories(fs::path(platform::Root::map(macPath)).parent_path());
  platform::PropertyList::writeFile(platform::Root::map(macPath), Value(dict), platform::PropertyList::Format::XML);
}

// All fourteen settings, as the main application writes them.
Value::Dict settings() {
  return {{"autoBoot", Value(true)},
          {"statusItemStyle", Value(0)},
          {"colorfulStatusItem", Value(true)},
          {"languageType", Value(1)},
          {"state", Value(true)},
          {"minLimitLevel", Value(40)},
          {"maxLimitLevel", Value(80)},
          {"warningLevel", Value(10)},
          {"hotProtect", Value(true)},
          {"hotProtectTemperature", Value(35)},
          {"sleepChargeStrategy", Value(0)},
          {"exceedLimitActionType", Value(0)},
          {"ignoreCloseSystemOptimizedBatteryCharging", Value(false)},
          {"closeSystemOptimizedBatteryChargingHasShown", Value(true)}};
}

// A simulated Mac in a temporary folder: the helper's bundle, the console user with the main
// application's settings, and a machine at 80 % on the adapter.
class SimulatedMac {
 public:
  SimulatedMac() {
    std::string pattern = (fs::temp_directory_path() / "qv-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    platform::Root::overrideForTesting(root_);
    writeText("/etc/passwd", "tester:x:501:20:tester:/Users/tester:/bin/zsh\n");
    writeText("/private/var/run/console_user", "tester 501\n");
    writePlist(settingsFile, settings());
    writePlist("/Library/PrivilegedHelperTools/Helper.app/Contents/Info.plist",
               {{"CFBundleIdentifier", Value("com.Tolvane.Voltmere.Helper")}});
    platform::Bundle::setMainForTesting(platform::Bundle::atPath("/Library/PrivilegedHelperTools/Helper.app"));
    platform::sim::MachineOptions options;
    options.level = 80;
    options.temperature = 31;
    machine_ = std::make_shared<platform::sim::Machine>(options);
    attached_ = std::make_unique<platform::sim::ScopedAttachedMachine>(machine_);
    // The steady state reads a file written a while ago: one changed a moment ago is read in full
    // until its times can be trusted.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ~SimulatedMac() {
    attached_.reset();
    platform::Bundle::setMainForTesting(nullptr);
    platform::Root::overrideForTesting(std::nullopt);
    fs::remove_all(root_);
  }

  platform::sim::Machine& machine() { return *machine_; }

  std::size_t smcCalls() const {
    std::size_t calls = 0;
    for (const auto& entry : machine_->journal())
      calls += entry.event == platform::sim::SMCJournalEntry::Event::call ? 1 : 0;
    return calls;
  }

 private:
  std::string root_;
  std::shared_ptr<platform::sim::Machine> machine_;
  std::unique_ptr<platform::sim::ScopedAttachedMachine> attached_;
};

// What each figure should stay under, in microseconds: printed beside it as "target_us".
constexpr double realPassTarget = 60;
constexpr double settingsReadTarget = 20;

void steadyPasses(benchmark::State& state, helper::AppManager::ApplicationCheck isRunning) {
  SimulatedMac mac;
  platform::ScopedNotificationTransport transport(std::make_shared<platform::LoopbackNotificationTransport>());
  helper::SMC smc;
  helper::BatteryControl control(smc);
  QVCFNotificationManager::QVCFNotificationCenter notifications(false);
  auto manager = std::make_shared<helper::AppManager>(
      helper::AppManager::Dependencies{control, smc, notifications, std::move(isRunning)});

  manager->powerControl();  // opens the SMC and stops charging at the limit
  mac.machine().clearJournal();
  manager->powerControl();
  state.counters["smc_calls"] = static_cast<double>(mac.smcCalls());
  if (!control.isOpen() || mac.machine().isCharging()) state.SkipWithError("not in the steady state");

  for (auto _ : state) manager->powerControl();
}

void ControlPassAtTheLimit(benchmark::State& state) {
  steadyPasses(state, [](const std::string&) { return true; });
}

// The pass the daemon runs.
void ControlPassAtTheLimitLookingForTheMainApplication(benchmark::State& state) {
  steadyPasses(state, &helper::AppManager::applicationIsRunning);
  state.counters["target_us"] = realPassTarget;
}

// The share of the pass that reads the settings: finding, opening and reading the file, and the
// model (parsed again only when the file has changed).
void SettingsReadOfThePass(benchmark::State& state) {
  SimulatedMac mac;
  for (auto _ : state) {
    auto settings = helper::QVDataManager::readSettings();
    if (!settings) state.SkipWithError("no settings");
    benchmark::DoNotOptimize(settings->config->maxLimitLevel);
  }
  state.counters["target_us"] = settingsReadTarget;
}

BENCHMARK(ControlPassAtTheLimit)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsReadOfThePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(ControlPassAtTheLimitLookingForTheMainApplication)->Unit(benchmark::kMicrosecond);

}  // namespace
