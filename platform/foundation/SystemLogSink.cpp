/*
 * Routes each log record by its channel to standard error, the journal or standard output. Lines
 * for both standard streams pass through writeLine under one mutex, so threads sharing a sink do
 * not mix their lines; journal entries bypass that lock. Classic records, and unified ones written
 * without a journal, get a prefix built at the time of writing, not of logging.
 */
#include "platform/foundation/SystemLogSink.h"

#include <sys/syscall.h>
#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/foundation/FileDescriptorIO.h"

namespace platform {
namespace {

const char* journalSocket = "/run/systemd/journal/socket";

int syslogPriority(OSLogType type) {
  switch (type) {
    case OSLogType::Debug: return LOG_DEBUG;
    case OSLogType::Info: return LOG_INFO;
    case OSLogType::Error: return LOG_ERR;
    case OSLogType::Fault: return LOG_CRIT;
    // Default leaves the switch and shares LOG_NOTICE with any value outside the enumeration.
    case OSLogType::Default: break;
  }
  return LOG_NOTICE;
}

}  // namespace

std::string SystemLogSink::classicPrefix() {
  auto now = std::chrono::system_clock::now();
  // The remainder keeps only the part within the current second: 5123 ms since the epoch would
  // leave 123.
  auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // The reentrant form fills the caller's own struct, so threads logging at once do not share a
  // static buffer.
  localtime_r(&seconds, &local);
  char date[64];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
  char prefix[160];
  // The size limit cuts an overlong program name short instead of overrunning the buffer.
  std::snprintf(prefix, sizeof prefix, "%s.%03lld %s[%d:%ld] ", date,
                static_cast<long long>(milliseconds), program_invocation_short_name,
                static_cast<int>(getpid()), static_cast<long>(syscall(SYS_gettid)));
  return prefix;
}

void SystemLogSink::write(const LogRecord& record) {
  switch (record.channel) {
    case LogRecord::Channel::Classic:
      writeLine(STDERR_FILENO, classicPrefix() + record.message);
      return;
    case LogRecord::Channel::Unified:
      // Tested for each record, so output follows the journal socket as it appears or goes away
      // while the process runs.
      if (access(journalSocket, W_OK) == 0) {
        writeToJournal(record);
      } else {
        writeLine(STDERR_FILENO, classicPrefix() + "[" + record.subsystem + ":" + record.category +
                                     "] " + record.message);
      }
      return;
    case LogRecord::Channel::Standard:
      writeLine(STDOUT_FILENO, record.message);
      return;
  }
}

// Each format is followed by its value, and the closing null pointer ends the argument list.
// Subsystem and category become separate fields here, while the stderr form puts them in the line.
void SystemLogSink::writeToJournal(const LogRecord& record) {
  // The message is a field value, never a format.
  sd_journal_send("MESSAGE=%s", record.message.c_str(), "PRIORITY=%d", syslogPriority(record.type),
                  "SYSLOG_IDENTIFIER=%s", program_invocation_short_name, "OS_LOG_SUBSYSTEM=%s",
                  record.subsystem.c_str(), "OS_LOG_CATEGORY=%s", record.category.c_str(), nullptr);
}

void SystemLogSink::writeLine(int fd, const std::string& line) {
  // The newline is joined on first, so text and line end go out in one writeAll call under the
  // lock.
  std::string text = line + "\n";
  std::lock_guard lock(outputMutex_);
  writeAll(fd, text);
}

}  // namespace platform
