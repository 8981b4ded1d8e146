#pragma once
// Waiting for work on worker threads. Tests never wait for time to pass; the timeout is only a safety
// net against a hang, and hitting it ends the test program (a block may still write into the test).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace platform::testing {

template <class T>
bool isReady(const std::future<T>& future) {
  return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

template <class T>
T await(std::future<T>& future) {
  if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    std::fputs("timed out waiting for a worker thread\n", stderr);
    std::abort();
  }
  return future.get();
}

}  // namespace platform::testing
