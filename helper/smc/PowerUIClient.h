#pragma once
// The helper's way into the system's private PowerUI framework: its smart-charge client, made once
// from the framework loaded at run time, and calls of the client's selectors by name, serialised by
// one lock. Each selector takes only an error out-parameter and answers one machine word, which the
// call decodes as the result type asks (Boolean or integer). When the framework, the class or its
// initialiser is missing, every call reports the selector as unavailable and gives none; the client
// is never looked for again.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/objc/Runtime.h"

namespace helper {

class PowerUIClient {
 public:
  static constexpr const char* frameworkPath = "/System/Library/PrivateFrameworks/PowerUI.framework/PowerUI";
  static constexpr const char* clientClassName = "PowerUISmartChargeClient";
  static constexpr const char* clientName = "MyChargeController";

  PowerUIClient() = default;
  PowerUIClient(const PowerUIClient&) = delete;
  PowerUIClient& operator=(const PowerUIClient&) = delete;

  // Held around every call; not re-entrant.
  std::mutex& powerUILock() { return lock_; }
  // The client, made on first use; null when it cannot be made.
  platform::id smartChargeClient();

  // `Result` is bool or std::int64_t. The arguments only describe the call in the log; the
  // framework never receives them. None when the call cannot be made or reports an error.
  template <class Result>
  std::optional<Result> call(const std::string& selector, const platform::Value::Dict& arguments = {});

 private:
  static platform::id makeClient();

  std::mutex lock_;
  std::once_flag made_;
  platform::id client_ = nullptr;
};

}  // namespace helper
