#pragma once
// The real destinations: classic records to stderr in NSLog's layout, unified
// records to journald (stderr when there is no journal), printed lines to stdout.

#include <mutex>

#include "platform/foundation/LogSink.h"

namespace platform {

class SystemLogSink : public LogSink {
 public:
  void write(const LogRecord& record) override;

  // "2026-12-27 11:24:01.123 name[pid:tid] " for the current moment.
  static std::string classicPrefix();

 private:
  void writeToJournal(const LogRecord& record);
  void writeLine(int fd, const std::string& line);

  std::mutex outputMutex_;
};

}  // namespace platform
