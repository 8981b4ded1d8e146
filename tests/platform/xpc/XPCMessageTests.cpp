/*
 * Tests the packet form of XPCMessage: a message becomes one binary property list with a
 * dictionary inside, and nothing but that exact form is decoded. A call holds type, seq, selector
 * and arguments, a reply the same without the selector. Round trips are checked first, then
 * packets that decode must refuse, then messages that encode must refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/xpc/XPCMessage.h"

namespace platform {
namespace {

Bytes binary(const Value::Dict& packet) {
  return *PropertyList::serialize(Value(packet), PropertyList::Format::Binary);
}

TEST(XPCMessage, CallsAndRepliesRoundTripAsBinaryPropertyLists) {
  // The second call carries an argument of each kind: integer, real, text, bytes, array and
  // dictionary.
  const std::vector<XPCMessage> messages = {
      XPCMessage::call(1, "startWithReply:", {}),
      XPCMessage::call(42, "add:to:withReply:",
                       {Value(2), Value(3.5), Value("text"), Value(Bytes{1, 2}), Value(Value::Array{true}),
                        Value(Value::Dict{{"k", 1}})}),
      XPCMessage::reply(1, {}),
      XPCMessage::reply(7, {Value(true)}),
  };
  for (const auto& message : messages) {
    auto packet = message.encode();
    ASSERT_TRUE(packet) << message.selector;
    // The first eight bytes of a binary property list are its signature and format version.
    EXPECT_EQ(std::string(packet->begin(), packet->begin() + 8), "bplist00");
    EXPECT_EQ(XPCMessage::decode(*packet), message) << message.selector;
  }
  // The wire is exactly the documented dictionary.
  auto call = PropertyList::parse(*XPCMessage::call(3, "uninstallWithReply:", {}).encode());
  EXPECT_EQ(*call,
            Value(Value::Dict{
                {"type", "call"}, {"seq", 3}, {"selector", "uninstallWithReply:"}, {"arguments", Value::Array{}}}));
  auto reply = PropertyList::parse(*XPCMessage::reply(3, {Value(true)}).encode());
  EXPECT_EQ(*reply, Value(Value::Dict{{"type", "reply"}, {"seq", 3}, {"arguments", Value::Array{true}}}));
}

TEST(XPCMessage, DecodesNothingButTheTwoExactShapes) {
  const Value::Dict call{{"type", "call"}, {"seq", 1}, {"selector", "startWithReply:"}, {"arguments", Value::Array{}}};
  // Builds a packet that differs from the sound call in one key, so a refusal has one cause. A
  // null value removes the key; any other value replaces it or adds it.
  auto with = [&](const std::string& key, Value value) {
    Value::Dict changed = call;
    if (value.isNull()) {
      changed.erase(key);
    } else {
      changed[key] = std::move(value);
    }
    return binary(changed);
  };
  // Near misses count as well: 1.0 is refused as seq although it equals 1, and changing the type
  // to "reply" leaves the selector behind, which a reply must not have.
  const std::vector<std::pair<const char*, Bytes>> refused = {
      {"XML", *PropertyList::serialize(Value(call), PropertyList::Format::XML)},
      {"not a dictionary", *PropertyList::serialize(Value(Value::Array{1}), PropertyList::Format::Binary)},
      {"garbage", Bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xff, 0xff}},
      {"empty", Bytes{}},
      {"no type", with("type", nullptr)},
      {"an unknown type", with("type", "event")},
      {"no seq", with("seq", nullptr)},
      {"a negative seq", with("seq", -1)},
      {"a seq that is text", with("seq", "1")},
      {"a seq that is real", with("seq", 1.0)},
      {"no selector", with("selector", nullptr)},
      {"an empty selector", with("selector", "")},
      {"a selector that is a number", with("selector", 1)},
      {"arguments that are no array", with("arguments", Value::Dict{})},
      {"an extra key", with("extra", true)},
      {"a reply with a selector", with("type", "reply")},
      {"a reply without arguments", binary({{"type", "reply"}, {"seq", 1}})},
  };
  for (const auto& [what, packet] : refused) EXPECT_FALSE(XPCMessage::decode(packet)) << what;
  // The unchanged call must decode; otherwise the refusals above could come from the base and not
  // from the change.
  EXPECT_TRUE(XPCMessage::decode(binary(call)));
}

TEST(XPCMessage, EncodesOnlyWhatFitsOnePacket) {
  // An empty selector, a negative seq and a null argument each make encode return nothing.
  EXPECT_FALSE(XPCMessage::call(1, "", {}).encode());
  EXPECT_FALSE(XPCMessage::call(-1, "startWithReply:", {}).encode());
  EXPECT_FALSE(XPCMessage::call(1, "echo:", {Value(nullptr)}).encode());
  EXPECT_FALSE(XPCMessage::call(1, "echo:", {Value(std::string(XPCMessage::maxSize, 'x'))}).encode());
  // The limit covers the whole packet, not the text alone: maxSize characters leave no room for
  // the other keys, while 200 bytes less are enough to fit them.
  EXPECT_TRUE(XPCMessage::call(1, "echo:", {Value(std::string(XPCMessage::maxSize - 200, 'x'))}).encode());
}

}  // namespace
}  // namespace platform
