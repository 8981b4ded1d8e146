#pragma once
// Turns QVLog's release switch (and, when asked, its detail switch) on for a scope and puts
// both back as they were. For test programs that link QVKit.

#include "Sources/QVKit/QVLog.h"

namespace testsupport {

class ScopedLogSwitches {
 public:
  explicit ScopedLogSwitches(bool withDetail = false)
      : releaseWas_(QVKit::QV_LOG_RELEASE.exchange(true)),
        moreWas_(withDetail ? QVKit::QV_LOG_MORE.exchange(true) : QVKit::QV_LOG_MORE.load()) {}
  ~ScopedLogSwitches() {
    QVKit::QV_LOG_RELEASE = releaseWas_;
    QVKit::QV_LOG_MORE = moreWas_;
  }
  ScopedLogSwitches(const ScopedLogSwitches&) = delete;
  ScopedLogSwitches& operator=(const ScopedLogSwitches&) = delete;

 private:
  bool releaseWas_;
  bool moreWas_;
};

}  // namespace testsupport
