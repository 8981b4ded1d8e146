#pragma once
// One packet of the XPC wire: a binary property-list dictionary, exactly one of
//   ready {"type": "ready"}   (the server's first packet: the client is admitted)
//   call  {"type": "call",  "seq": N, "selector": "startWithReply:", "arguments": [...]}
//   reply {"type": "reply", "seq": N, "arguments": [...]}
// where N is a non-negative integer that a reply repeats from its call. Anything else, an XML
// property list, extra or missing keys, is not a message.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

struct XPCMessage {
  // No packet is bigger; a bigger one ends the connection that brought it.
  static constexpr std::size_t maxSize = 64 * 1024;

  enum class Type { Ready, Call, Reply };

  Type type = Type::Call;
  std::int64_t seq = 0;
  std::string selector;  // calls only
  Value::Array arguments;

  static XPCMessage ready();
  static XPCMessage call(std::int64_t seq, std::string selector, Value::Array arguments);
  static XPCMessage reply(std::int64_t seq, Value::Array arguments);

  // None when a value has no property-list form, the sequence number is negative, a call has no
  // selector, or the packet would be bigger than maxSize.
  std::optional<Bytes> encode() const;
  static std::optional<XPCMessage> decode(const Bytes& packet);

  bool operator==(const XPCMessage&) const = default;
};

}  // namespace platform
