#pragma once
// NSUserAppleScriptTask: a script of the application's scripts folder, run outside the
// application by the Mac's script tool, "/usr/bin/osascript" under the root (ScriptToolMessage.h).
// The tool is started with posix_spawn and an argument vector, never through a shell; the event
// goes to it, and the reply comes back, as binary property lists. The completion runs on a worker
// queue. A script's own error keeps its number and message (domain "NSOSStatusErrorDomain"); a
// missing tool, a crash or an unreadable reply is -2700; a run past two minutes on the platform's
// clock is killed, -1712.

#include <functional>
#include <memory>

#include "platform/applescript/NSAppleEventDescriptor.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/objc/NSError.h"

namespace platform {

inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* NSOSStatusErrorDomain = "NSOSStatusErrorDomain";
inline constexpr std::int64_t NSFileReadNoPermissionError = 257;
inline constexpr std::int64_t NSFileReadNoSuchFileError = 260;

class NSUserAppleScriptTask : public Object {
  struct Passkey {};

 public:
  using Ref = std::shared_ptr<NSUserAppleScriptTask>;
  using CompletionHandler = std::function<void(NSAppleEventDescriptor::Ref reply, NSErrorRef error)>;

  static constexpr const char* toolPath = "/usr/bin/osascript";
  static constexpr double timeLimitSeconds = 120;

  // None, with the error, for a missing file (260) or one outside the scripts folder (257).
  static Ref initWithURL(const URL& url, NSErrorRef* error);
  NSUserAppleScriptTask(Passkey, URL scriptURL) : scriptURL_(std::move(scriptURL)) {}

  const URL& scriptURL() const { return scriptURL_; }
  // Null event: the script's "run" handler. The handler may be null.
  void executeWithAppleEvent(const NSAppleEventDescriptor::Ref& event, CompletionHandler handler) const;

 private:
  URL scriptURL_;
};

}  // namespace platform
