// soak: the real helper over a simulated week at high speed, with powersim as the Mac, the signed
// stand-in main application as its client and a private bus. Every simulated day the adapter goes
// away twice for 45 minutes and the limit changes; the level must come back to the limit and stay
// within its tolerance, and the helper's memory must not grow once it has warmed up (a worker thread
// or two may still be added, as the dispatch pool grows on demand).
//
//   soak [--days N] [--scale N]      (defaults: 7 days at 6000 times real speed, about 100 seconds)
//
// Prints one line per simulated day and a verdict; the exit status is 0 when both held.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/SigningChain.h"
#include "tests/support/SimulatedMac.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double tolerance = 3;             // percentage points around the limit
constexpr double settleSeconds = 3 * 3600;  // simulated: back at the limit this long after a change
constexpr double sampleSeconds = 600;       // simulated: one look every ten minutes
constexpr double day = 24 * 3600;
constexpr int warmUpDays = 2;                 // the logs fill, the allocator settles
constexpr std::size_t growthAllowedKB = 256;  // over the days after the warm-up: some 3 bytes a pass
constexpr int threadsAllowed = 2;             // more than after the warm-up
const double limits[] = {80, 60, 70, 75};

struct Options {
  int days = 7;
  double scale = 6000;
};

bool parse(int argc, char** argv, Options& options) {
  for (int index = 1; index < argc; ++index) {
    const std::string flag = argv[index];
    if (index + 1 >= argc) return false;
    const char* value = argv[++index];
    if (flag == "--days") options.days = std::atoi(value);
    else if (flag == "--scale") options.scale = std::atof(value);
    else return false;
  }
  return options.days > warmUpDays && options.scale >= 1;
}

// The build folder: this program lives in its tools/soak.
void findTheBuild() {
  if (std::getenv("QV_BUILD_DIR")) return;
  auto self = std::filesystem::read_symlink("/proc/self/exe");
  setenv("QV_BUILD_DIR", self.parent_path().parent_path().parent_path().c_str(), 1);
}

struct Memory {
  std::size_t residentKB = 0;
  std::size_t anonymousKB = 0;  // the heap and the stacks, not the mapped files
  int threads = 0;
  int descriptors = 0;
};

Memory memoryOf(pid_t pid) {
  Memory memory;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    auto value = [&] { return std::stoul(line.substr(line.find(':') + 1)); };
    if (line.rfind("VmRSS:", 0) == 0) memory.residentKB = value();
    if (line.rfind("RssAnon:", 0) == 0) memory.anonymousKB = value();
    if (line.rfind("Threads:", 0) == 0) memory.threads = static_cast<int>(value());
  }
  std::error_code ignored;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored);
       it != std::filesystem::directory_iterator(); ++it) {
    ++memory.descriptors;
  }
  return memory;
}

// The least of a few looks: a pass holds a file or two open for a moment, and a look that lands on
// one must not count it.
Memory settledMemoryOf(pid_t pid) {
  Memory least = memoryOf(pid);
  for (int look = 0; look < 4; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const Memory now = memoryOf(pid);
    least = {std::min(least.residentKB, now.residentKB), std::min(least.anonymousKB, now.anonymousKB),
             std::min(least.threads, now.threads), std::min(least.descriptors, now.descriptors)};
  }
  return least;
}

class Soak {
 public:
  explicit Soak(const Options& options)
      : options_(options), mac_(root_, {"--profile", "older", "--level", "50"}, options.scale) {
    chain_.installRoot();
    setLimit(limits[0]);
    mac_.startHelper();
    app_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{mac_.installApp("/Applications/voltmere-app", &chain_), "run"}, mac_.environment(), true);
  }

  bool run() {
    const auto start = Clock::now();
    double nextSample = 0;
    double settledFrom = settleSeconds;
    int currentDay = -1;
    Memory warm;
    bool levelHeld = true;
    while (true) {
      const double now = simulatedSince(start);
      if (now >= options_.days * day) break;
      const int today = static_cast<int>(now / day);
      if (today != currentDay) {
        currentDay = today;
        if (today == warmUpDays) warm = settledMemoryOf(mac_.helper().pid());
        if (today > 0) report(today, settledMemoryOf(mac_.helper().pid()));
        setLimit(limits[today % std::size(limits)]);
        settledFrom = today * day + settleSeconds;
      }
      // The adapter goes away at six in the morning and at six in the evening.
      const double hour = (now - today * day) / 3600;
      const bool adapter = !((hour >= 6 && hour < 6.75) || (hour >= 18 && hour < 18.75));
      if (adapter != adapter_) {
        setAdapter(adapter);
        if (adapter) settledFrom = now + settleSeconds;
      }
      if (now >= nextSample) {
        nextSample = now + sampleSeconds;
        levelHeld = checkLevel(now, now >= settledFrom && adapter_) && levelHeld;
        if (!mac_.helper().isRunning()) {
          std::printf("the helper ended\n");
          return false;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const Memory end = settledMemoryOf(mac_.helper().pid());
    report(options_.days, end);
    const bool flat = end.anonymousKB <= warm.anonymousKB + growthAllowedKB &&
                      end.threads <= warm.threads + threadsAllowed && end.descriptors <= warm.descriptors;
    std::printf("level %s; memory after %d days %zu kB, at the end %zu kB (allowed +%zu kB): %s\n",
                levelHeld ? "held" : "NOT HELD", warmUpDays, warm.anonymousKB, end.anonymousKB, growthAllowedKB,
                flat ? "flat" : "GROWS");
    return levelHeld && flat;
  }

 private:
  double simulatedSince(Clock::time_point start) const {
    return std::chrono::duration<double>(Clock::now() - start).count() * options_.scale;
  }

  void setLimit(double limit) {
    limit_ = limit;
    mac_.writeSettings("state=true exceedLimitActionType=0 maxLimitLevel=" + std::to_string(static_cast<int>(limit)));
  }

  void setAdapter(bool connected) {
    adapter_ = connected;
    mac_.request({{"cmd", "set"}, {"adapter", connected}});
  }

  // Once settled, the level sits within the tolerance of the limit.
  bool checkLevel(double now, bool settled) {
    auto state = mac_.state();
    if (!state.is_object() || !state.contains("level")) {
      std::printf("powersim does not answer\n");
      return false;
    }
    const double level = state["level"].get<double>();
    if (!settled || std::fabs(level - limit_) <= tolerance) return true;
    std::printf("day %d %02d:%02d: level %.1f %% with the limit at %.0f %%\n", static_cast<int>(now / day),
                static_cast<int>(std::fmod(now, day) / 3600), static_cast<int>(std::fmod(now, 3600) / 60), level, limit_);
    return false;
  }

  void report(int days, const Memory& memory) {
    std::printf("day %d: limit %.0f %%, helper resident %zu kB, anonymous %zu kB, %d threads, %d descriptors\n", days,
                limit_, memory.residentKB, memory.anonymousKB, memory.threads, memory.descriptors);
    std::fflush(stdout);
  }

  Options options_;
  testsupport::PrivateBus bus_;
  testsupport::TemporaryRoot root_;
  testsupport::SigningChain chain_{root_.hostPath() + "/chain"};
  testsupport::SimulatedMac mac_;
  std::unique_ptr<testsupport::ChildProcess> app_;
  double limit_ = 0;
  bool adapter_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: soak [--days N (more than %d)] [--scale N]\n", warmUpDays);
    return 2;
  }
  findTheBuild();
  Soak soak(options);
  return soak.run() ? 0 : 1;
}
