#pragma once
// Tests: keeps every record whole, so that texts can be compared byte for byte.

#include <mutex>
#include <vector>

#include "platform/foundation/LogSink.h"

namespace platform {

class CapturingLogSink : public LogSink {
 public:
  void write(const LogRecord& record) override;
  std::vector<LogRecord> records() const;
  std::vector<std::string> messages() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogRecord> records_;
};

// Installs a fresh capturing sink for the scope and puts the previous one back.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  std::vector<LogRecord> records() const { return sink_->records(); }
  std::vector<std::string> messages() const { return sink_->messages(); }
  void clear() { sink_->clear(); }

 private:
  std::shared_ptr<CapturingLogSink> sink_;
  std::shared_ptr<LogSink> previous_;
};

}  // namespace platform
