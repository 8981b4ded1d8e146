// A helper runs for months: the heap must not grow with the passes. A hundred thousand passes (about
// six simulated days of the 5-second timer) on the manual clock, with the adapter coming and going,
// the limit and the above-limit action changing and the main application quitting and coming back,
// so that every branch and restore of the loop runs again and again.

#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "tests/helper/AppManager/AppManagerTesting.h"

namespace helper::testing {
namespace {

// mallinfo2 counts what the C allocator hands out; under a sanitizer its own allocator does.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool heapIsCounted = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool heapIsCounted = false;
#else
constexpr bool heapIsCounted = true;
#endif
#else
constexpr bool heapIsCounted = true;
#endif

std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The dispatch pool adds a worker thread when a block finds none idle, which happens more often on
// a loaded machine; each brings allocator caches of its own.
int threadCount() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return 0;
}

class PassMemoryTest : public AppManagerTest {
 protected:
  PassMemoryTest() {
    MachineOptions options;
    options.level = 70;
    options.temperature = 31;
    attach(options);
    writeSettings(settingsFor(0));
    manager_->addObservers();
    manager_->powerControl();
    manager_->addTimer();
  }

  // One of a few settings, in turn.
  static Settings settingsFor(int cycle) {
    Settings settings;
    settings.maxLimitLevel = cycle % 2 == 0 ? 80 : 60;
    settings.exceedLimitActionType = cycle % 3 == 0 ? ExceedLimitActionType::keep : ExceedLimitActionType::discharge;
    return settings;
  }

  // `passes` timer passes; every so often the world changes, and what the test itself keeps (the
  // machine's journal, the log, the temperatures heard) is let go. What the PowerUI plug-in keeps
  // stays: it lives in the helper's process.
  void run(int passes) {
    for (int pass = 1; pass <= passes; ++pass) {
      advance(AppManager::timerInterval);
      if (pass % 240 == 0) machine_->setAdapterConnected(!machine_->adapterConnected());
      if (pass % 700 == 0) writeSettings(settingsFor(++cycle_));
      if (pass % 1100 == 0) mainApplicationRunning_ = !mainApplicationRunning_;
      if (pass % 100 == 0) forgetRecords();
    }
    forgetRecords();
  }

  int cycle_ = 0;
};

TEST_F(PassMemoryTest, TheHeapStaysFlatOverAHundredThousandPasses) {
  if (!heapIsCounted) GTEST_SKIP() << "the sanitizer's allocator keeps the heap";
  struct Round {
    std::size_t heap;
    int threads;
  };
  std::vector<Round> rounds;
  for (int round = 0; round < 10; ++round) {
    run(10'000);
    rounds.push_back({heapInUse(), threadCount()});
  }
  // The first three rounds fill every log (the PowerUI plug-in's too) and the allocator's free
  // lists. After them, what the heap gains from one round to the next while the dispatch pool keeps
  // its threads. A thread the pool adds fills its own allocator cache during the round after the
  // one that started it, which the heap counts as in use: that round is left out too.
  std::vector<long long> gains;
  for (std::size_t round = 4; round < rounds.size(); ++round) {
    if (rounds[round].threads != rounds[round - 1].threads || rounds[round - 1].threads != rounds[round - 2].threads)
      continue;
    gains.push_back(static_cast<long long>(rounds[round].heap) - static_cast<long long>(rounds[round - 1].heap));
  }
  ASSERT_GE(gains.size(), 3u) << "the dispatch pool kept adding threads";
  // A byte a pass would be ten kilobytes every round. On a loaded machine the allocator's arenas and
  // thread caches move by a few kilobytes a round either way, now and then more when a worker that
  // sat idle takes its first blocks: the typical round (the median) must gain under two kilobytes,
  // and all of them together under eight a round on average.
  const long long total = std::accumulate(gains.begin(), gains.end(), 0LL);
  std::nth_element(gains.begin(), gains.begin() + static_cast<std::ptrdiff_t>(gains.size() / 2), gains.end());
  const long long typical = gains[gains.size() / 2];
  EXPECT_LT(typical, 2 * 1024) << "bytes in the median round of ten thousand passes";
  EXPECT_LT(total, static_cast<long long>(gains.size()) * 8 * 1024) << "bytes over " << gains.size() << " rounds";
}

}  // namespace
}  // namespace helper::testing
