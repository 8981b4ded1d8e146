/*
 * Loads a compiled script and runs it, turning each outcome into a pointer and an optional error
 * dictionary. Both execute methods end in replyOf and differ only in passing the script an event
 * or null.
 */
#include "platform/applescript/NSAppleScript.h"

#include "platform/foundation/Root.h"

namespace platform {

NSAppleScript::Ref NSAppleScript::initWithContentsOfURL(const URL& url, Value::Dict* errorInfo) {
  std::variant<CompiledScript, ScriptError> loaded =
      url.isFileURL() ? CompiledScript::load(Root::map(url.path())) : ScriptError{errOSACantLoad, "No file URL."};
  if (auto* error = std::get_if<ScriptError>(&loaded)) {
    if (errorInfo) *errorInfo = error->errorInfo();
    return nullptr;
  }
  return std::make_shared<NSAppleScript>(Passkey{}, std::get<CompiledScript>(std::move(loaded)));
}

NSAppleEventDescriptor::Ref NSAppleScript::executeAppleEvent(const NSAppleEventDescriptor& event,
                                                             Value::Dict* errorInfo) const {
  return replyOf(script_.execute(&event), errorInfo);
}

NSAppleEventDescriptor::Ref NSAppleScript::executeAndReturnError(Value::Dict* errorInfo) const {
  return replyOf(script_.execute(nullptr), errorInfo);
}

// An error wins over any reply in the same result. On success errorInfo is left alone, so contents
// from an earlier failure stay in it.
NSAppleEventDescriptor::Ref NSAppleScript::replyOf(const ScriptResult& result, Value::Dict* errorInfo) {
  if (result.error && errorInfo) *errorInfo = result.error->errorInfo();
  return result.error ? nullptr : result.reply;
}

}  // namespace platform
