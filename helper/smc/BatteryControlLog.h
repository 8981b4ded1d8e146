#pragma once
// The battery control's log lines: written through QVLog with the source "smc/BatteryControl", the
// operation's name and the style the line calls for.

#include <string>

#include "Sources/QVKit/QVLog.h"

namespace helper::BatteryControlLog {

void write(const QVKit::__QVLogStyle& style, const char* function, int line, const std::string& text);

}  // namespace helper::BatteryControlLog
