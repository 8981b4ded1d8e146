/*
 * Turns each log call into a LogRecord for its channel and hands it, on the calling thread, to the
 * sink installed at that moment.
 */
#include "platform/foundation/Logging.h"

namespace platform {
namespace {

// The temporary pointer keeps the sink alive through write(), which runs outside the sink lock.
void emit(LogRecord record) { currentLogSink()->write(record); }

}  // namespace

void NSLog(std::string_view message) {
  emit({LogRecord::Channel::Classic, "", "", OSLogType::Default, std::string(message)});
}

void os_log_with_type(const OSLog& log, OSLogType type, std::string_view message) {
  emit({LogRecord::Channel::Unified, log.subsystem, log.category, type, std::string(message)});
}

void PrintLine(std::string_view text) {
  emit({LogRecord::Channel::Standard, "", "", OSLogType::Default, std::string(text)});
}

}  // namespace platform
