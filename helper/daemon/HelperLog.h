#pragma once
// The helper entry's log lines: written through QVLog with the source "main" and the function
// "listener(_:shouldAcceptNewConnection:)", where its handlers are installed.

#include "Sources/QVKit/QVLog.h"

namespace helper::HelperLog {

template <class... Items>
void write(const QVKit::__QVLogStyle& style, int line, const Items&... items) {
  QVKit::QVLog(style, QVKit::QVLogSite{"main", "listener(_:shouldAcceptNewConnection:)", line}, items...);
}

}  // namespace helper::HelperLog
