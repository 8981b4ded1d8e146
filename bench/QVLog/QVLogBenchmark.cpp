// What a QVLog call costs the helper, which logs on every control pass with the release switch
// off: three items, one of them a dictionary. The "allocations" counter shows that nothing is
// converted behind the closed switch.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "Sources/QVKit/QVLog.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions. GCC takes free() on memory that
// reached operator delete for a mismatch, though both ends here are malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

void QVLogWithTheReleaseSwitchOff(benchmark::State& state) {
  QVKit::QV_LOG_RELEASE = false;
  const std::string pass = "powerControl";
  const platform::Value::Dict battery{{"level", 80}, {"charging", false}, {"temperature", 31.5}};
  const int limit = 80;
  const long before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(&battery);
    QVKit::QVLog(QVKit::__QVLogStyle::success, QV_LOG_SITE, pass, limit, battery);
  }
  state.counters["allocations"] = static_cast<double>(allocations.load() - before);
}

BENCHMARK(QVLogWithTheReleaseSwitchOff);

}  // namespace
