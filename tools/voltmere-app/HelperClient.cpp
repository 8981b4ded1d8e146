/*
 * Makes blocking calls out of asynchronous XPC replies: call sends a selector, then sleeps until
 * the reply, the error handler or the timeout ends the wait.
 */
#include "tools/voltmere-app/HelperClient.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace voltmere {

namespace {

constexpr auto answerTimeout = std::chrono::seconds(20);

}  // namespace

HelperClient::HelperClient() : connection_(std::make_shared<platform::NSXPCConnection>(machServiceName)) {
  connection_->resume();
}

HelperClient::~HelperClient() { connection_->invalidate(); }

std::optional<platform::Value::Array> HelperClient::call(const char* selector) {
  struct Outcome {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<platform::Value::Array> values;
  };
  // Shared with both handlers, as a reply may come after the timeout, when this call has returned.
  auto outcome = std::make_shared<Outcome>();
  auto finish = [outcome](std::optional<platform::Value::Array> values) {
    std::lock_guard lock(outcome->mutex);
    outcome->finished = true;
    outcome->values = std::move(values);
    outcome->done.notify_all();
  };
  connection_->remoteObjectProxyWithErrorHandler([finish](platform::XPCError) { finish(std::nullopt); })
      .call(selector, {}, [finish](const platform::Value::Array& values) { finish(values); });
  std::unique_lock lock(outcome->mutex);
  // The predicate catches a reply that came before the wait began, and spurious wake-ups. After a
  // timeout values is still empty, just as after an error.
  outcome->done.wait_for(lock, answerTimeout, [&] { return outcome->finished; });
  return outcome->values;
}

bool HelperClient::start() { return call("startWithReply:").has_value(); }

std::optional<bool> HelperClient::uninstall() {
  auto values = call("uninstallWithReply:");
  // Anything but exactly one Boolean counts as no answer.
  if (!values || values->size() != 1 || !(*values)[0].boolean()) return std::nullopt;
  return *(*values)[0].boolean();
}

}  // namespace voltmere
