#include "Sources/QVAppleScript/HandlerEvent.h"

#include <cstring>

namespace QVAppleScript {
namespace {

using platform::NSAppleEventDescriptor;
using platform::Value;

constexpr const char* scriptExtension = ".scpt";

// This process as a process serial number: high word 0, low word kCurrentProcess, native order.
NSAppleEventDescriptor::Ref currentProcessTarget() {
  const std::uint32_t words[2] = {0, platform::kCurrentProcess};
  platform::Bytes bytes(sizeof words);
  std::memcpy(bytes.data(), words, sizeof words);
  return NSAppleEventDescriptor::descriptorWithDescriptorType(platform::typeProcessSerialNumber, std::move(bytes));
}

NSAppleEventDescriptor::Ref valueDescriptor(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::String:
      return NSAppleEventDescriptor::descriptorWithString(*value.string());
    case Value::Kind::Boolean:
      return NSAppleEventDescriptor::descriptorWithBoolean(*value.boolean());
    case Value::Kind::Real:
      return NSAppleEventDescriptor::descriptorWithDouble(*value.real());
    // intValue: the number's low 32 bits.
    case Value::Kind::Integer:
      return NSAppleEventDescriptor::descriptorWithInt32(static_cast<std::int32_t>(*value.integer()));
    case Value::Kind::Unsigned:
      return NSAppleEventDescriptor::descriptorWithInt32(static_cast<std::int32_t>(*value.unsignedInteger()));
    case Value::Kind::Date:
      return NSAppleEventDescriptor::descriptorWithDate(*value.date());
    default:
      return nullptr;
  }
}

}  // namespace

std::string scriptFileName(const std::string& fileName) {
  if (fileName.ends_with(scriptExtension)) return fileName;
  return fileName + scriptExtension;
}

bool isSingleComponent(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

NSAppleEventDescriptor::Ref argumentDescriptor(const Argument& argument) {
  if (const auto* value = std::get_if<Value>(&argument)) return valueDescriptor(*value);
  const auto& url = std::get<platform::URL>(argument);
  return url.isFileURL() ? NSAppleEventDescriptor::descriptorWithFileURL(url) : nullptr;
}

NSAppleEventDescriptor::Ref makeAppleEvent(const std::optional<std::string>& funcName,
                                           const std::optional<Arguments>& arguments) {
  if (!funcName || funcName->empty()) return nullptr;
  auto event = NSAppleEventDescriptor::appleEventWithEventClass(platform::kASAppleScriptSuite,
                                                               platform::kASSubroutineEvent, currentProcessTarget(),
                                                               platform::kAutoGenerateReturnID,
                                                               platform::kAnyTransactionID);
  event->setParamDescriptor(NSAppleEventDescriptor::descriptorWithString(*funcName), platform::keyASSubroutineName);
  auto list = NSAppleEventDescriptor::listDescriptor();
  if (arguments)
    for (std::size_t index = 0; index < arguments->size(); ++index)
      if (auto descriptor = argumentDescriptor((*arguments)[index]))
        list->insertDescriptor(descriptor, static_cast<long>(index) + 1);
  event->setParamDescriptor(list, platform::keyDirectObject);
  return event;
}

}  // namespace QVAppleScript
