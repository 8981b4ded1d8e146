#pragma once
// The one property-list form of a descriptor tree, which carries events and replies between
// processes (the script tool reads an event and writes its reply in it), as a dictionary:
//
//   atom   {"type": "utxt", "data": <the descriptor's bytes>}
//   list   {"type": "list", "items": [descriptor, ...]}
//   event  {"type": "aevt", "class": "ascr", "id": "psbr", "returnID": -1, "transactionID": 0,
//           "target": descriptor (left out when there is none), "parameters": {"snam": descriptor, ...}}
//
// Codes are texts of four printable ASCII characters. Reading is strict: other keys, a code of
// another form, an atom of a fixed-size type ('bool' 1 byte, 'long' 4, 'doub', 'ldt ' and 'psn '
// 8) with another size, IDs out of their range, or a tree deeper than the property lists allow,
// give none.

#include <optional>

#include "platform/applescript/NSAppleEventDescriptor.h"
#include "platform/foundation/Value.h"

namespace platform::DescriptorPropertyList {

// None when a code has no text form or the tree is too deep.
std::optional<Value> propertyList(const NSAppleEventDescriptor& descriptor);
NSAppleEventDescriptor::Ref descriptor(const Value& propertyList);

// As a binary property list.
std::optional<Bytes> serialize(const NSAppleEventDescriptor& descriptor);
NSAppleEventDescriptor::Ref parse(const Bytes& bytes);

}  // namespace platform::DescriptorPropertyList
