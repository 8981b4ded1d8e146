#pragma once
// The control loop's log lines: written through QVLog with the source "AppManager/AppManager", the
// operation's name and the style the line calls for.

#include "Sources/QVKit/QVLog.h"

namespace helper::AppManagerLog {

template <class... Items>
void write(const QVKit::__QVLogStyle& style, const char* function, int line, const Items&... items) {
  QVKit::QVLog(style, QVKit::QVLogSite{"AppManager/AppManager", function, line}, items...);
}

}  // namespace helper::AppManagerLog
