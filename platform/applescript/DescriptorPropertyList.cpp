/*
 * Converts descriptor trees to property lists and back. Writing and reading are each a recursion,
 * through written and read, that branches into events, lists and plain data and carries the depth
 * along. Either one fails as a whole when any part cannot be converted, so a caller gets a
 * complete tree or nothing. Reading accepts only the exact set of keys that writing produces,
 * apart from an event's optional target.
 */
#include "platform/applescript/DescriptorPropertyList.h"

#include <limits>

#include "platform/foundation/Numeric.h"
#include "platform/foundation/PropertyList.h"

namespace platform::DescriptorPropertyList {
namespace {

using Ref = NSAppleEventDescriptor::Ref;

// Each level of a tree is at least two levels of its property list.
constexpr std::size_t maxDepth = Value::maxNestingDepth / 2;

// Reading checks data of these types against the size; a type without an entry may have data of
// any length.
std::optional<std::size_t> fixedSize(DescType type) {
  if (type == typeBoolean) return 1;
  if (type == typeSInt32) return 4;
  if (type == typeIEEE64BitFloatingPoint || type == typeLongDateTime || type == typeProcessSerialNumber) return 8;
  return std::nullopt;
}

std::optional<Value> written(const NSAppleEventDescriptor& descriptor, std::size_t depth);

std::optional<Value> writtenEvent(const NSAppleEventDescriptor& event, std::size_t depth) {
  auto eventClass = fourCharText(event.eventClass());
  auto eventID = fourCharText(event.eventID());
  if (!eventClass || !eventID) return std::nullopt;
  Value::Dict parameters;
  for (const auto& [keyword, parameter] : event.parameters()) {
    auto key = fourCharText(keyword);
    auto value = written(*parameter, depth + 1);
    // A parameter that cannot be written fails the whole event, since leaving it out would change
    // what the event says without the caller knowing.
    if (!key || !value) return std::nullopt;
    parameters.emplace(*key, std::move(*value));
  }
  Value::Dict form{{"type", "aevt"},
                   {"class", *eventClass},
                   {"id", *eventID},
                   {"returnID", event.returnID()},
                   {"transactionID", event.transactionID()},
                   {"parameters", std::move(parameters)}};
  // The key is left out when there is no target, which is why readEvent treats "target" as
  // optional.
  if (auto target = event.attributeDescriptorForKeyword(keyAddressAttr)) {
    auto value = written(*target, depth + 1);
    if (!value) return std::nullopt;
    form.emplace("target", std::move(*value));
  }
  return form;
}

std::optional<Value> written(const NSAppleEventDescriptor& descriptor, std::size_t depth) {
  // The root has depth 0, and list items, parameters and targets are one deeper than their parent.
  // The limit ends the recursion and keeps the resulting property list from nesting too deeply.
  if (depth > maxDepth) return std::nullopt;
  if (descriptor.isAppleEvent()) return writtenEvent(descriptor, depth);
  auto type = fourCharText(descriptor.descriptorType());
  if (!type) return std::nullopt;
  if (!descriptor.isList()) return Value::Dict{{"type", *type}, {"data", descriptor.data()}};
  Value::Array items;
  for (const auto& item : descriptor.items()) {
    auto value = written(*item, depth + 1);
    if (!value) return std::nullopt;
    items.push_back(std::move(*value));
  }
  return Value::Dict{{"type", *type}, {"items", std::move(items)}};
}

std::optional<DescType> codeAt(const Value::Dict& form, const std::string& key) {
  auto found = form.find(key);
  if (found == form.end() || !found->second.string()) return std::nullopt;
  return fourCharCode(*found->second.string());
}

// The value may be held as signed or unsigned, so both are tried. A number outside T gives none
// instead of being cut down: 40000 is refused for a return ID, which has 16 bits.
template <class T>
std::optional<T> integerAt(const Value::Dict& form, const std::string& key) {
  auto found = form.find(key);
  if (found == form.end()) return std::nullopt;
  if (auto value = found->second.integer()) return checkedCast<T>(*value);
  if (auto value = found->second.unsignedInteger()) return checkedCast<T>(*value);
  return std::nullopt;
}

// Only these keys, each of them there unless optional.
bool hasKeys(const Value::Dict& form, std::initializer_list<const char*> required, const char* optional = nullptr) {
  std::size_t expected = required.size();
  for (const char* key : required)
    if (!form.contains(key)) return false;
  // Once every required key is known to be there, comparing sizes is enough to exclude unknown
  // ones. An event with a target must have 6 + 1 = 7 keys, and an eighth makes it fail.
  if (optional && form.contains(optional)) ++expected;
  return form.size() == expected;
}

Ref read(const Value& value, std::size_t depth);

Ref readEvent(const Value::Dict& form, std::size_t depth) {
  if (!hasKeys(form, {"type", "class", "id", "returnID", "transactionID", "parameters"}, "target")) return nullptr;
  auto eventClass = codeAt(form, "class");
  auto eventID = codeAt(form, "id");
  auto returnID = integerAt<AEReturnID>(form, "returnID");
  auto transactionID = integerAt<AETransactionID>(form, "transactionID");
  // at() cannot throw here because hasKeys has already found the key.
  const Value::Dict* parameters = form.at("parameters").dict();
  if (!eventClass || !eventID || !returnID || !transactionID || !parameters) return nullptr;
  Ref target;
  // A null target has two meanings that must be kept apart: with no key, the event simply has no
  // target, but a target that is present and unreadable makes the event fail.
  if (auto found = form.find("target"); found != form.end() && !(target = read(found->second, depth + 1)))
    return nullptr;
  auto event = NSAppleEventDescriptor::appleEventWithEventClass(*eventClass, *eventID, target, *returnID,
                                                                 *transactionID);
  for (const auto& [key, parameterForm] : *parameters) {
    auto keyword = fourCharCode(key);
    auto parameter = keyword ? read(parameterForm, depth + 1) : nullptr;
    if (!parameter) return nullptr;
    event->setParamDescriptor(parameter, *keyword);
  }
  return event;
}

// The form must contain "items", because at() throws without it; read tests for the key before
// calling.
Ref readList(const Value::Dict& form, std::size_t depth) {
  const Value::Array* items = form.at("items").array();
  if (!hasKeys(form, {"type", "items"}) || !items) return nullptr;
  auto list = NSAppleEventDescriptor::listDescriptor();
  for (const auto& itemForm : *items) {
    auto item = read(itemForm, depth + 1);
    if (!item) return nullptr;
    list->insertDescriptor(item, 0);
  }
  return list;
}

Ref readAtom(DescType type, const Value::Dict& form) {
  auto found = form.find("data");
  // hasKeys has to come first: it proves that "data" exists, and only then may found be
  // dereferenced.
  if (!hasKeys(form, {"type", "data"}) || !found->second.data()) return nullptr;
  const Bytes& data = *found->second.data();
  // Four bytes are required for a 32-bit integer, so three or five are refused here and never
  // become a descriptor.
  if (auto size = fixedSize(type); size && data.size() != *size) return nullptr;
  return NSAppleEventDescriptor::descriptorWithDescriptorType(type, data);
}

// The depth is tested before anything is converted, so input nested too deeply ends the recursion
// with null. A type that is neither an event nor a list is read as plain data, including codes
// this program does not know.
Ref read(const Value& value, std::size_t depth) {
  const Value::Dict* form = value.dict();
  if (depth > maxDepth || !form) return nullptr;
  auto type = codeAt(*form, "type");
  if (!type) return nullptr;
  if (*type == typeAppleEvent) return readEvent(*form, depth);
  if (*type == typeAEList) return form->contains("items") ? readList(*form, depth) : nullptr;
  return readAtom(*type, *form);
}

}  // namespace

std::optional<Value> propertyList(const NSAppleEventDescriptor& descriptor) { return written(descriptor, 0); }

Ref descriptor(const Value& propertyList) { return read(propertyList, 0); }

// None when the tree cannot be written: it is too deep, or a type, keyword, class or ID has a byte
// that is not printable.
std::optional<Bytes> serialize(const NSAppleEventDescriptor& descriptor) {
  auto form = propertyList(descriptor);
  if (!form) return std::nullopt;
  return PropertyList::serialize(*form, PropertyList::Format::Binary);
}

// Null both for bytes that are no property list and for a property list that describes no
// descriptor; the caller cannot tell the two apart.
Ref parse(const Bytes& bytes) {
  auto form = PropertyList::parse(bytes);
  return form ? descriptor(*form) : nullptr;
}

}  // namespace platform::DescriptorPropertyList
