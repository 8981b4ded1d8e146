// A helper runs for months: the heap must not grow with the passes. A hundred thousand passes (about
// six simulated days of the 5-second timer) on the manual clock, with the adapter coming and going,
// the limit and the above-limit action changing and the main application quitting and coming back,
// so that every branch and restore of the loop runs again and again.

#include <malloc.h>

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
  run(30'000);  // every branch and every log filled, and the allocator's free lists too
  const std::size_t warm = heapInUse();
  run(70'000);
  const auto grown = static_cast<long long>(heapInUse()) - static_cast<long long>(warm);
  // A byte a pass would be seventy kilobytes.
  EXPECT_LT(grown, 8 * 1024) << "bytes after seventy thousand passes";
}

}  // namespace
}  // namespace helper::testing
