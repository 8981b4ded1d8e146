/*
 * Keeps log records in memory under one mutex and returns copies, so a reader never holds a
 * reference into the vector while another thread appends.
 */
#include "platform/foundation/CapturingLogSink.h"

namespace platform {

void CapturingLogSink::write(const LogRecord& record) {
  std::lock_guard lock(mutex_);
  records_.push_back(record);
}

std::vector<LogRecord> CapturingLogSink::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::vector<std::string> CapturingLogSink::messages() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const auto& record : records_) texts.push_back(record.message);
  return texts;
}

void CapturingLogSink::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

// sink_ is declared before previous_ and so exists when installLogSink() receives it; keep that
// order of members.
ScopedLogCapture::ScopedLogCapture()
    : sink_(std::make_shared<CapturingLogSink>()), previous_(installLogSink(sink_)) {}

ScopedLogCapture::~ScopedLogCapture() { installLogSink(previous_); }

}  // namespace platform
