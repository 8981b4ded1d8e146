#pragma once
// Where the process's log records and printed lines go. The system's code writes
// through NSLog / os_log / PrintLine (Logging.h); the installed sink decides what
// happens to them: the system sink by default, a capturing sink in tests.

#include <memory>
#include <string>

namespace platform {

enum class OSLogType { Default, Info, Debug, Error, Fault };

struct LogRecord {
  enum class Channel {
    Classic,   // NSLog: stderr, "date time name[pid:tid] message"
    Unified,   // os_log: the journal with subsystem and category, or stderr
    Standard,  // print(): one line on standard output
  };
  Channel channel = Channel::Classic;
  std::string subsystem;  // unified records only
  std::string category;   // unified records only
  OSLogType type = OSLogType::Default;
  std::string message;

  bool operator==(const LogRecord&) const = default;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogRecord& record) = 0;
};

// The sink every record goes to; never null.
std::shared_ptr<LogSink> currentLogSink();
// Installs `sink` (null reinstalls the system sink) and returns the one it replaces.
std::shared_ptr<LogSink> installLogSink(std::shared_ptr<LogSink> sink);

}  // namespace platform
