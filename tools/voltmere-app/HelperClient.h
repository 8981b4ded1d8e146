#pragma once
// The main application's connection to the helper's Mach service and its two requests. Each
// request waits for its answer (or the connection's end) for a while of real time.

#include <memory>
#include <optional>

#include "platform/xpc/NSXPCConnection.h"

namespace voltmere {

class HelperClient {
 public:
  static constexpr const char* machServiceName = "com.Tolvane.Voltmere.Helper";

  HelperClient();
  ~HelperClient();

  // Whether the helper replied (a refused client gets no reply: its connection ends).
  bool start();
  // The helper's answer; none when it gave none.
  std::optional<bool> uninstall();

 private:
  std::optional<platform::Value::Array> call(const char* selector);

  std::shared_ptr<platform::NSXPCConnection> connection_;
};

}  // namespace voltmere
