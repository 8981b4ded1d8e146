#pragma once
// NSAppleScript: a compiled script (CompiledScript.h) loaded from a file URL and run in this
// process. Failures fill the error information ("NSAppleScriptErrorNumber",
// "NSAppleScriptErrorMessage") and give none.

#include <memory>

#include "platform/applescript/CompiledScript.h"
#include "platform/applescript/NSAppleEventDescriptor.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"

namespace platform {

class NSAppleScript : public Object {
  struct Passkey {};

 public:
  using Ref = std::shared_ptr<NSAppleScript>;

  // None, with -2702, for a file that is missing or no script, and for a URL that is no file URL.
  static Ref initWithContentsOfURL(const URL& url, Value::Dict* errorInfo);
  NSAppleScript(Passkey, CompiledScript script) : script_(std::move(script)) {}

  NSAppleEventDescriptor::Ref executeAppleEvent(const NSAppleEventDescriptor& event, Value::Dict* errorInfo) const;
  // The "run" handler.
  NSAppleEventDescriptor::Ref executeAndReturnError(Value::Dict* errorInfo) const;

 private:
  static NSAppleEventDescriptor::Ref replyOf(const ScriptResult& result, Value::Dict* errorInfo);

  CompiledScript script_;
};

}  // namespace platform
