// demo-driver: runs the demo's scenario against a running powersim and helper (scripts/demo sets
// them up): the stand-in main application sets limits, the machine is heated, put to sleep and
// woken, the application quits, and the helper is uninstalled. One line per simulated minute, then
// a summary; the chart and the summary go into the output folder. Exit status 0 when every check
// held.
//
//   demo-driver APP OUTPUT_FOLDER

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Root.h"
#include "tools/demo-driver/AppProcess.h"
#include "tools/demo-driver/LevelChart.h"
#include "tools/demo-driver/MachineControl.h"
#include "tools/demo-driver/Sample.h"

namespace {

using demo::Sample;
using Samples = std::vector<Sample>;
using Check = std::function<std::string(const Samples&)>;

constexpr const char* helperExecutable = "/Library/PrivilegedHelperTools/com.Tolvane.Voltmere.Helper";
constexpr const char* helperJobFile = "/Library/LaunchDaemons/com.Tolvane.Voltmere.Helper.plist";

// One step of the scenario. `begin` runs once, then `done` is asked after each sample and `check`
// once at the end; both see only the samples of their own phase. Without a `done` the phase runs
// all its minutes.
struct Phase {
  std::string name;
  std::function<void()> begin;
  int minutes;  // at most; a phase ends early once `done` holds
  std::function<bool(const Samples&)> done;
  Check check;  // empty answer: the phase showed what it should
};

// True when `from` is at or past the end: with `from` 1, a phase of a single sample passes.
bool all(const Samples& samples, std::size_t from, const std::function<bool(const Sample&)>& holds) {
  for (std::size_t index = from; index < samples.size(); ++index) {
    if (!holds(samples[index])) return false;
  }
  return true;
}

bool any(const Samples& samples, const std::function<bool(const Sample&)>& holds) {
  for (const auto& sample : samples) {
    if (holds(sample)) return true;
  }
  return false;
}

// Two samples in a row keep one passing reading from counting as settled. The size test also stops
// size() - 2 from wrapping round on a shorter list.
bool lastTwo(const Samples& samples, const std::function<bool(const Sample&)>& holds) {
  return samples.size() >= 2 && all(samples, samples.size() - 2, holds);
}

// A held condition gives an empty string, so several expectations can be joined with + and the
// result is empty only if all of them held.
std::string expect(bool held, const std::string& otherwise) { return held ? "" : otherwise; }

std::string fixed(double value) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(1);
  text << value;
  return text.str();
}

class Scenario {
 public:
  Scenario(std::string app, double timeScale) : app_(std::move(app)), timeScale_(timeScale) {}

  // Runs every phase; false when a check failed.
  bool run(const std::filesystem::path& output);

 private:
  std::vector<Phase> phases();
  void change(const std::string& settings);
  bool runPhase(const Phase& phase);
  std::optional<Sample> sample(const std::string& phase);
  void waitForMinute(int minute) const;
  void reportAppLines();
  // The answer is dropped; if powersim has gone, the next sample() finds out and fails the phase.
  void control(const nlohmann::json& request) { machine_.request(request); }
  void note(const std::string& line) {
    std::cout << line << std::endl;
    summary_.push_back(line);
  }

  std::string app_;
  double timeScale_;
  demo::MachineControl machine_;
  // Null until the first phase begins; the later phases that talk to the application rely on that
  // order.
  std::unique_ptr<demo::AppProcess> running_;
  std::chrono::steady_clock::time_point start_;
  // Counts on across phases and is never reset, since the deadlines are measured from the one
  // start_.
  int minute_ = 0;
  Samples samples_;
  std::vector<std::string> summary_;
  // The last temperature the application reported, kept until the next sample line prints it.
  std::string temperatureReport_;
};

// Needs running_, so it can be used only once the first phase has begun. The settings are sent
// before the refresh is posted.
void Scenario::change(const std::string& settings) {
  running_->send("settings " + settings);
  running_->send("post refresh");
}

std::vector<Phase> Scenario::phases() {
  auto holding = [](const Sample& s) { return !s.charging && s.inflow; };
  return {
      {"limit 80 from 60 %",
       [this] {
         // The first settings go through a separate run of the application that comes before the
         // lasting process is started; later changes are sent to that process instead.
         int status = 0;
         demo::AppProcess::runOnce(app_,
                                   {"settings", "state=true", "maxLimitLevel=80", "exceedLimitActionType=0",
                                    "hotProtect=false", "hotProtectTemperature=35", "sleepChargeStrategy=0"},
                                   status);
         running_ = std::make_unique<demo::AppProcess>(app_);
       },
       40, [&](const Samples& s) { return lastTwo(s, holding) && s.back().level >= 79; },
       [](const Samples& s) {
         // The band leaves room for overshoot and for whole-minute sampling: 81.5 still passes,
         // 81.6 does not.
         return expect(lastTwo(s, [](const Sample& x) { return !x.charging && x.level >= 79 && x.level <= 81.5; }),
                       "charging did not stop at 80 %");
       }},
      {"limit 70 with discharge", [this] { change("maxLimitLevel=70"); }, 40,
       [&](const Samples& s) { return any(s, [](const Sample& x) { return !x.inflow; }) && lastTwo(s, holding); },
       [](const Samples& s) {
         // Two separate demands: inflow was off in at least one sample, and it is on again in the
         // last two, with the level within 1.5 of 70. If both fail, both messages appear.
         return expect(any(s, [](const Sample& x) { return !x.inflow; }), "the inflow assertion was never taken") +
                expect(lastTwo(s, [](const Sample& x) { return x.inflow && x.level >= 68.5 && x.level <= 71.5; }),
                       "the assertion was not released at 70 %");
       }},
      {"heat protection at 45 °C", [this] {
         // The limit goes up to 90 so that, at the roughly 70 % left by the phase before, the
         // limit is no reason to stop charging and only the heat is being tested.
         change("maxLimitLevel=90 hotProtect=true hotProtectTemperature=35");
         control({{"cmd", "set"}, {"temperature", 45}});
       },
       5, nullptr,
       [](const Samples& s) { return expect(all(s, 1, [](const Sample& x) { return !x.charging; }), "it charged while hot"); }},
      {"cooled to 30 °C", [this] { control({{"cmd", "set"}, {"temperature", 30}}); }, 6,
       [](const Samples& s) { return lastTwo(s, [](const Sample& x) { return x.charging; }); },
       [](const Samples& s) { return expect(s.back().charging, "charging did not resume once cool"); }},
      {"sleep (stopOnSleep)", [this] { control({{"cmd", "event"}, {"name", "sleep"}}); }, 4, nullptr,
       [](const Samples& s) {
         // Starting at index 1 leaves out the first sample, which gives the sleep event a
         // simulated minute to take effect.
         return expect(all(s, 1, [](const Sample& x) { return !x.charging && x.inflow; }),
                       "it charged or discharged while asleep");
       }},
      {"wake", [this] { control({{"cmd", "event"}, {"name", "wake"}}); }, 4,
       [](const Samples& s) { return lastTwo(s, [](const Sample& x) { return x.charging; }); },
       [](const Samples& s) { return expect(s.back().charging, "charging did not resume after wake"); }},
      {"the main application quits", [this] { running_->quit(); }, 3, nullptr,
       [](const Samples& s) {
         // Starting at index 0 allows no such grace: the first sample after quitting must already
         // show normal charging, and so must the two that follow.
         return expect(all(s, 0, [](const Sample& x) { return x.charging && x.limitRestored; }),
                       "normal charging was not back at once");
       }},
      {"uninstall",
       [this] {
         int status = 0;
         note("uninstall answered: " + demo::AppProcess::runOnce(app_, {"uninstall"}, status));
       },
       1, nullptr,
       [](const Samples&) {
         // The samples play no part here; the check looks for the two files under the mapped root,
         // not at their literal paths.
         return expect(!std::filesystem::exists(platform::Root::map(helperExecutable)) &&
                           !std::filesystem::exists(platform::Root::map(helperJobFile)),
                       "the helper's files are still there");
       }},
  };
}

// Sleeps until a point counted from start_, not for a length of time, so the time spent on
// requests and printing does not add up over the run. At a scale of 60, minute 5 falls 5 real
// seconds after the start; a point already past returns at once.
void Scenario::waitForMinute(int minute) const {
  const auto real = std::chrono::duration<double>(60.0 * minute / timeScale_);
  std::this_thread::sleep_until(start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(real));
}

// Stamps the sample with minute_, so the caller must advance the minute first. Gives nothing when
// the machine did not answer.
std::optional<Sample> Scenario::sample(const std::string& phase) {
  auto state = machine_.request({{"cmd", "state"}});
  if (!state) return std::nullopt;
  return Sample::of(*state, minute_, phase);
}

void Scenario::reportAppLines() {
  if (!running_) return;
  for (const auto& line : running_->takeLines()) {
    // The prefix is 12 characters long with its space, so the rest is the bare value. If several
    // such lines arrive in one minute, the last one wins.
    if (line.rfind("temperature ", 0) == 0) {
      temperatureReport_ = line.substr(12);
    } else {
      std::cout << "       app: " << line << std::endl;
    }
  }
}

// Samples go both to `seen`, for this phase's tests, and to samples_, for the chart and
// minutes.txt.
bool Scenario::runPhase(const Phase& phase) {
  std::cout << "-- " << phase.name << std::endl;
  phase.begin();
  Samples seen;
  for (int count = 0; count < phase.minutes; ++count) {
    // The minute advances before the wait, so the first sample of the run is minute 1, never 0.
    waitForMinute(++minute_);
    // Comes before the sample is printed, so that a temperature heard during this minute ends up
    // on this minute's line.
    reportAppLines();
    auto taken = sample(phase.name);
    if (!taken) {
      note("FAILED " + phase.name + ": powersim has gone");
      // Leaves without calling the check, as `seen` may still be empty and some checks read its
      // last sample.
      return false;
    }
    std::cout << taken->line() << (temperatureReport_.empty() ? "" : "   (app heard " + temperatureReport_ + "°C)")
              << std::endl;
    temperatureReport_.clear();
    seen.push_back(*taken);
    samples_.push_back(*taken);
    // Asked after the sample is stored, so the one that ends the phase is also part of what the
    // check sees.
    if (phase.done && phase.done(seen)) break;
  }
  std::string problem = phase.check(seen);
  // front() and back() need a sample; each phase in phases() has at least one minute, so there is
  // one here.
  note((problem.empty() ? "ok     " : "FAILED ") + phase.name + ": " + fixed(seen.front().level) + " % -> " +
       fixed(seen.back().level) + " % in " + std::to_string(seen.size()) + " min" +
       (problem.empty() ? "" : " (" + problem + ")"));
  return problem.empty();
}

bool Scenario::run(const std::filesystem::path& output) {
  if (!machine_.isConnected()) {
    std::cerr << "demo-driver: powersim is not running\n";
    return false;
  }
  std::cout << Sample::header() << std::endl;
  // Minute 0 of the whole run; it must be set before the first phase, because waitForMinute()
  // counts from it.
  start_ = std::chrono::steady_clock::now();
  bool passed = true;
  // runPhase() stands left of && so that the remaining phases still run after a failure; the other
  // way round they would be skipped.
  for (const auto& phase : phases()) passed = runPhase(phase) && passed;
  std::cout << "\nSummary (" << minute_ << " simulated minutes at " << timeScale_ << "x):" << std::endl;
  for (const auto& line : summary_) std::cout << "  " << line << std::endl;
  // The output is written for failed runs too; only the missing connection above returns without
  // it.
  std::filesystem::create_directories(output);
  std::ofstream(output / "level.svg") << demo::levelChart(samples_);
  std::ofstream summary(output / "summary.txt");
  for (const auto& line : summary_) summary << line << "\n";
  std::ofstream minutes(output / "minutes.txt");
  minutes << Sample::header() << "\n";
  for (const auto& sample : samples_) minutes << sample.line() << "   " << sample.phase << "\n";
  return passed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: demo-driver APP OUTPUT_FOLDER\n";
    // A usage error gives 2, which keeps it apart from the 1 of a failed run.
    return 2;
  }
  Scenario scenario(argv[1], platform::timeScaleFromEnvironment());
  return scenario.run(argv[2]) ? 0 : 1;
}
