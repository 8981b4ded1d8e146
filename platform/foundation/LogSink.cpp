/*
 * Keeps the process's one log sink behind a mutex and hands out shared ownership of it, so a sink
 * replaced while a record is being written lives until that write ends.
 */
#include "platform/foundation/LogSink.h"

#include <mutex>

#include "platform/foundation/SystemLogSink.h"

namespace platform {
namespace {

std::mutex sinkMutex;

std::shared_ptr<LogSink>& installedSink() {
  static auto* sink = new std::shared_ptr<LogSink>(std::make_shared<SystemLogSink>());
  return *sink;
}

}  // namespace

std::shared_ptr<LogSink> currentLogSink() {
  std::lock_guard lock(sinkMutex);
  return installedSink();
}

std::shared_ptr<LogSink> installLogSink(std::shared_ptr<LogSink> sink) {
  if (!sink) sink = std::make_shared<SystemLogSink>();
  std::lock_guard lock(sinkMutex);
  // The swap leaves the replaced sink in the parameter, ready to be returned.
  installedSink().swap(sink);
  return sink;
}

}  // namespace platform
