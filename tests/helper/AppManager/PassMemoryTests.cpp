// A helper runs for months: the heap must not grow with the passes. A hundred thousand passes (about
// six simulated days of the 5-second timer) on the manual clock, with the adapter coming and going,
// the limit and the above-limit action changing and the main application quitting and coming back,
// so that every branch and restore of the loop runs again and again.

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/helper/AppManager/AppManagerTesting.h"
#include "tests/support/ChildProcess.h"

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

// glibc keeps per-thread caches of freed blocks, which mallinfo2 counts as in use; how full they
// are depends on which worker thread took which block, that is on the machine's load. The heap is
// therefore measured in a run of the test of its own, with those caches off.
constexpr std::string_view threadCachesOff = "glibc.malloc.tcache_count=0";

bool threadCachesAreOff() {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  return tunables && std::string_view(tunables).find(threadCachesOff) != std::string_view::npos;
}

// Runs the current test again in a process of its own without thread caches.
testsupport::ChildProcess::Finished runAloneWithoutThreadCaches() {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return testsupport::ChildProcess::run(
      {"/proc/self/exe", "--gtest_filter=" + std::string(test->test_suite_name()) + "." + test->name()},
      {"GLIBC_TUNABLES=" + (tunables ? std::string(tunables) + ":" : std::string()) + std::string(threadCachesOff)},
      std::chrono::minutes(5));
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
  if (!threadCachesAreOff()) {
    const auto alone = runAloneWithoutThreadCaches();
    EXPECT_EQ(alone.status, 0) << "the run without thread caches:\n" << alone.output;
    return;
  }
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
  // its threads. A thread the pool adds takes an arena of its own during the round after the one
  // that started it: that round is left out too.
  long long grown = 0;
  int compared = 0;
  for (std::size_t round = 4; round < rounds.size(); ++round) {
    if (rounds[round].threads != rounds[round - 1].threads || rounds[round - 1].threads != rounds[round - 2].threads)
      continue;
    grown += static_cast<long long>(rounds[round].heap) - static_cast<long long>(rounds[round - 1].heap);
    ++compared;
  }
  ASSERT_GE(compared, 3) << "the dispatch pool kept adding threads";
  // A byte a pass would be ten kilobytes a round. Without thread caches the heap moves by a few
  // hundred bytes a round either way, so the bound is a tenth of a byte a pass on average.
  EXPECT_LT(grown, compared * 1024) << "bytes over " << compared << " rounds of ten thousand passes";
}

}  // namespace
}  // namespace helper::testing
