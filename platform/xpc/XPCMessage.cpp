/*
 * Turns messages into binary property-list packets and back, holding both directions to the same
 * rules. encode() refuses what decode() would turn down: a negative sequence number, a call
 * without a selector, a packet over maxSize. decode() checks size and header before it parses,
 * then the keys, and rebuilds the message through the same factories that build outgoing ones.
 */
#include "platform/xpc/XPCMessage.h"

#include <algorithm>
#include <string_view>

#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

constexpr std::string_view binaryHeader = "bplist00";

bool isBinaryPropertyList(const Bytes& packet) {
  // The size comes first: std::equal would read past the end of a packet shorter than the eight
  // header bytes.
  return packet.size() >= binaryHeader.size() && std::equal(binaryHeader.begin(), binaryHeader.end(), packet.begin());
}

std::optional<std::int64_t> sequenceNumber(const Value* value) {
  auto seq = value ? value->integer() : std::nullopt;
  if (!seq || *seq < 0) return std::nullopt;
  return seq;
}

}  // namespace

XPCMessage XPCMessage::ready() { return {Type::Ready, 0, "", {}}; }

XPCMessage XPCMessage::call(std::int64_t seq, std::string selector, Value::Array arguments) {
  return {Type::Call, seq, std::move(selector), std::move(arguments)};
}

XPCMessage XPCMessage::reply(std::int64_t seq, Value::Array arguments) {
  return {Type::Reply, seq, "", std::move(arguments)};
}

std::optional<Bytes> XPCMessage::encode() const {
  // A default-made message is a call without a selector, so it ends here.
  if (seq < 0 || (type == Type::Call && selector.empty())) return std::nullopt;
  Value::Dict packet{{"type", "ready"}};
  if (type != Type::Ready) {
    packet = {{"type", type == Type::Call ? "call" : "reply"}, {"seq", seq}, {"arguments", arguments}};
    if (type == Type::Call) packet.emplace("selector", selector);
  }
  auto bytes = PropertyList::serialize(Value(std::move(packet)), PropertyList::Format::Binary);
  if (!bytes || bytes->size() > maxSize) return std::nullopt;
  return bytes;
}

std::optional<XPCMessage> XPCMessage::decode(const Bytes& packet) {
  if (packet.size() > maxSize || !isBinaryPropertyList(packet)) return std::nullopt;
  auto value = PropertyList::parse(packet);
  const Value::Dict* entries = value ? value->dict() : nullptr;
  if (!entries) return std::nullopt;
  const Value* type = value->find("type");
  if (type && type->string() && *type->string() == "ready" && entries->size() == 1) return ready();
  const Value* arguments = value->find("arguments");
  auto seq = sequenceNumber(value->find("seq"));
  if (!type || !type->string() || !arguments || !arguments->array() || !seq) return std::nullopt;
  // Type, seq and arguments are known to be there by now, so a count of 3 proves that there is no
  // extra key; a call has the selector as its fourth.
  if (*type->string() == "reply" && entries->size() == 3) return reply(*seq, *arguments->array());
  const Value* selector = value->find("selector");
  if (*type->string() != "call" || entries->size() != 4 || !selector || !selector->string() ||
      selector->string()->empty())
    return std::nullopt;
  return call(*seq, *selector->string(), *arguments->array());
}

}  // namespace platform
