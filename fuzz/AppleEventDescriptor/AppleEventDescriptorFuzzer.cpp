// Descriptor trees in their property-list form, as the script tool reads an event from its input
// and a task reads the tool's reply from its output: a tree that reads is written again and reads
// back equal, and every node answers its value reads without a fault.

#include <cstdint>

#include "platform/applescript/DescriptorPropertyList.h"
#include "platform/applescript/ScriptToolMessage.h"

namespace {

void readEverything(const platform::NSAppleEventDescriptor& descriptor) {
  descriptor.stringValue();
  descriptor.booleanValue();
  descriptor.doubleValue();
  descriptor.int32Value();
  descriptor.dateValue();
  descriptor.fileURLValue();
  descriptor.description();
  for (const auto& item : descriptor.items()) readEverything(*item);
  for (const auto& [keyword, parameter] : descriptor.parameters()) readEverything(*parameter);
  if (auto target = descriptor.attributeDescriptorForKeyword(platform::keyAddressAttr)) readEverything(*target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Form = platform::DescriptorPropertyList;
  const platform::Bytes bytes(data, data + size);
  if (auto reply = platform::ScriptToolMessage::decode(bytes); reply && reply->reply) readEverything(*reply->reply);
  auto descriptor = Form::parse(bytes);
  if (!descriptor) return 0;
  readEverything(*descriptor);
  auto written = Form::serialize(*descriptor);
  if (!written) __builtin_trap();
  auto back = Form::parse(*written);
  if (!back || !back->isEqual(*descriptor)) __builtin_trap();
  return 0;
}
