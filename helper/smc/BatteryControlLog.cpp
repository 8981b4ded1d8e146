/*
 * Forwards to QVLog; callers pass their own __LINE__, since here it would name this line.
 */
#include "helper/smc/BatteryControlLog.h"

namespace helper::BatteryControlLog {

void write(const QVKit::__QVLogStyle& style, const char* function, int line, const std::string& text) {
  QVKit::QVLog(style, QVKit::QVLogSite{"smc/BatteryControl", function, line}, text);
}

}  // namespace helper::BatteryControlLog
