// One packet of the XPC wire, as a peer may send it: decoded, and a message that decoded encoded
// again.

#include <cstdint>

#include "platform/xpc/XPCMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto message = platform::XPCMessage::decode(platform::Bytes(data, data + size));
  if (message) message->encode();
  return 0;
}
