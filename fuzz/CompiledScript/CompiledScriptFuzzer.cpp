// Script files, as the runner loads them from the application's bundle or its scripts folder: a
// file loads or fails with -2702, and a loaded one runs "run" and a call with arguments of every
// kind, whose results the script tool writes, without a fault.

#include <cstdint>

#include "platform/applescript/CompiledScript.h"
#include "platform/applescript/ScriptToolMessage.h"

namespace {

using platform::NSAppleEventDescriptor;

NSAppleEventDescriptor::Ref call(const std::string& name) {
  auto event = NSAppleEventDescriptor::appleEventWithEventClass(platform::kASAppleScriptSuite,
                                                               platform::kASSubroutineEvent, nullptr,
                                                               platform::kAutoGenerateReturnID,
                                                               platform::kAnyTransactionID);
  event->setParamDescriptor(NSAppleEventDescriptor::descriptorWithString(name), platform::keyASSubroutineName);
  auto list = NSAppleEventDescriptor::listDescriptor();
  list->insertDescriptor(NSAppleEventDescriptor::descriptorWithString("text {1}"), 0);
  list->insertDescriptor(NSAppleEventDescriptor::descriptorWithInt32(-7), 0);
  list->insertDescriptor(NSAppleEventDescriptor::descriptorWithDouble(2.5), 0);
  list->insertDescriptor(NSAppleEventDescriptor::descriptorWithBoolean(true), 0);
  list->insertDescriptor(NSAppleEventDescriptor::listDescriptor(), 0);
  event->setParamDescriptor(list, platform::keyDirectObject);
  return event;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto loaded = platform::CompiledScript::fromBytes(platform::Bytes(data, data + size));
  if (auto* error = std::get_if<platform::ScriptError>(&loaded)) {
    if (error->number != platform::errOSACantLoad) __builtin_trap();
    return 0;
  }
  const auto& script = std::get<platform::CompiledScript>(loaded);
  platform::ScriptToolMessage::encode(script.execute(nullptr));
  for (const char* name : {"a", "greet", "f", ""}) platform::ScriptToolMessage::encode(script.execute(call(name).get()));
  return 0;
}
