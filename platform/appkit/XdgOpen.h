#pragma once
// Handing a URL or file to whatever the desktop registered for it, through "xdg-open" from PATH.
// It is started directly with an argument vector, never through a shell, so the text reaches it
// byte for byte. It runs silenced (standard streams on /dev/null) and in a session of its own, so
// the handler it starts outlives this process and a ^C here does not reach it.

#include <chrono>
#include <string>

namespace platform {

class XdgOpen {
 public:
  // True when xdg-open reported success within `grace`, or is still busy then (some hand the
  // target to a handler that runs in the foreground): it is then reaped whenever it ends, never
  // waited for here. False when it is missing, cannot start, or reports failure (no handler).
  static bool open(const std::string& target, std::chrono::milliseconds grace);
};

}  // namespace platform
