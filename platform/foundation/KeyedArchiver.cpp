/*
 * Writes and reads keyed archives in binary property list form through libplist, for objects made
 * of number fields and for URLs. An archive is a flat list of objects that refer to one another by
 * UID, which is an index into that list. Writing builds the whole tree and turns it into bytes;
 * reading parses the bytes, follows the UIDs from the root entry to the object, and checks its
 * class before taking any field. A Node owns the tree, and the bare plist_t pointers found inside
 * it are valid just as long as that Node lives.
 */
#include "platform/foundation/KeyedArchiver.h"

#include <plist/plist.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

namespace platform::KeyedArchiver {
namespace {

using Node = std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)>;

// The array takes over the items, so freeing the array frees them too and callers must not do it
// themselves.
plist_t arrayOf(std::initializer_list<plist_t> items) {
  plist_t array = plist_new_array();
  for (plist_t item : items) plist_array_append_item(array, item);
  return array;
}

// As with arrayOf, the items belong to the dictionary from here on.
plist_t dictOf(std::initializer_list<std::pair<const char*, plist_t>> items) {
  plist_t dict = plist_new_dict();
  for (const auto& [key, item] : items) plist_dict_set_item(dict, key, item);
  return dict;
}

// The view points into the node's own text, so it must be copied if it is to outlive the tree.
std::optional<std::string_view> stringOf(plist_t node) {
  if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
  uint64_t length = 0;
  const char* text = plist_get_string_ptr(node, &length);
  return std::string_view(text, length);
}

std::optional<uint64_t> uidOf(plist_t node) {
  if (!node || plist_get_node_type(node) != PLIST_UID) return std::nullopt;
  uint64_t uid = 0;
  plist_get_uid_val(node, &uid);
  return uid;
}

// The object that a UID of the archive refers to.
plist_t objectAt(plist_t objects, std::optional<uint64_t> uid) {
  // The range is checked on the full 64 bits, before the cast below could cut a large UID down to
  // an index that exists.
  if (!uid || *uid >= plist_array_get_size(objects)) return nullptr;
  return plist_array_get_item(objects, static_cast<uint32_t>(*uid));
}


Bytes binaryOf(plist_t root) {
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  // Copied because libplist allocated the buffer and has to free it itself.
  Bytes archive(bytes, bytes + length);
  plist_to_bin_free(bytes);
  return archive;
}

// The entry that an object's $class refers to: the class name, then the chain of classes from it
// up to NSObject.
plist_t classEntryOf(const std::string& className) {
  return dictOf({{"$classname", plist_new_string(className.c_str())},
                 {"$classes", arrayOf({plist_new_string(className.c_str()), plist_new_string("NSObject")})}});
}

std::optional<Node> parsedArchive(const Bytes& archive) {
  // The size test comes first, as memcmp reads eight bytes, and libplist takes the length as 32
  // bits. The prefix admits the binary form alone.
  if (archive.size() < 8 || archive.size() > std::numeric_limits<uint32_t>::max() ||
      std::memcmp(archive.data(), "bplist00", 8) != 0)
    return std::nullopt;
  plist_t parsed = nullptr;
  plist_from_bin(reinterpret_cast<const char*>(archive.data()), static_cast<uint32_t>(archive.size()), &parsed);
  // Owned before the checks, so each early return below frees the tree.
  Node root(parsed, &plist_free);
  if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return std::nullopt;
  // A missing entry or one that is not a string gives an empty optional, which is unequal to the
  // name and so refused as well.
  if (stringOf(plist_dict_get_item(root.get(), "$archiver")) != "NSKeyedArchiver") return std::nullopt;
  return root;
}

// Both pointers are borrowed from the parsed tree; the caller keeps the tree alive while using
// them.
struct RootObject {
  plist_t objects = nullptr;
  plist_t object = nullptr;  // null when the archive's root object is not of the class
};

// Goes from $top's root UID to the object, and from its $class UID to the class entry. Every step
// checks the node type, so a UID out of range or an entry of the wrong kind gives an empty result.
// Just $classname is compared, so an archived subclass does not pass for its parent.
RootObject rootObjectOfClass(plist_t root, std::string_view className) {
  plist_t objects = plist_dict_get_item(root, "$objects");
  plist_t top = plist_dict_get_item(root, "$top");
  if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top || plist_get_node_type(top) != PLIST_DICT)
    return {};
  plist_t object = objectAt(objects, uidOf(plist_dict_get_item(top, "root")));
  if (!object || plist_get_node_type(object) != PLIST_DICT) return {};
  plist_t classEntry = objectAt(objects, uidOf(plist_dict_get_item(object, "$class")));
  if (!classEntry || plist_get_node_type(classEntry) != PLIST_DICT ||
      stringOf(plist_dict_get_item(classEntry, "$classname")) != className)
    return {};
  return {objects, object};
}

// Numbers as the archive keeps them inline; none for any other value.
plist_t numberNode(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Boolean: return plist_new_bool(*value.boolean());
    case Value::Kind::Integer: return plist_new_uint(static_cast<uint64_t>(*value.integer()));
    case Value::Kind::Unsigned: return plist_new_uint(*value.unsignedInteger());
    case Value::Kind::Real: return plist_new_real(*value.real());
    default: return nullptr;
  }
}

std::optional<Value> numberOf(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t boolean = 0;
      plist_get_bool_val(node, &boolean);
      return Value(boolean != 0);
    }
    case PLIST_UINT: {  // the archive's integers are signed 64-bit numbers
      uint64_t raw = 0;
      plist_get_uint_val(node, &raw);
      // The same 64 bits read as signed: a raw 18446744073709551615 is -1, matching the cast in
      // numberNode.
      return Value(static_cast<std::int64_t>(raw));
    }
    case PLIST_REAL: {
      double real = 0;
      plist_get_real_val(node, &real);
      return Value(real);
    }
    default: return std::nullopt;
  }
}

}  // namespace

// Fields that are not numbers are left out without notice.
Bytes archivedNumberObject(const std::string& className, const Value::Dict& fields) {
  // UIDs are positions in the $objects list below: 0 is $null, 1 this object, 2 its class entry.
  // Reordering that list means changing the UIDs with it.
  plist_t object = dictOf({{"$class", plist_new_uid(2)}});
  for (const auto& [key, value] : fields)
    if (plist_t number = numberNode(value)) plist_dict_set_item(object, key.c_str(), number);
  // The object built above is handed to this tree, so the one Node frees everything.
  Node root(dictOf({
                {"$version", plist_new_uint(100000)},
                {"$archiver", plist_new_string("NSKeyedArchiver")},
                {"$top", dictOf({{"root", plist_new_uid(1)}})},
                {"$objects", arrayOf({plist_new_string("$null"), object, classEntryOf(className)})},
            }),
            &plist_free);
  return binaryOf(root.get());
}

// Nothing is returned if the archive cannot be parsed or its root is of another class. A key that
// is missing or holds no number is merely absent from the result, so callers must check for the
// fields they need.
std::optional<Value::Dict> unarchivedNumberObject(const Bytes& archive, const std::string& allowedClass,
                                                  const std::vector<std::string>& keys) {
  // Has to stay in scope until the fields are read, since the object below points into it.
  auto root = parsedArchive(archive);
  if (!root) return std::nullopt;
  plist_t object = rootObjectOfClass(root->get(), allowedClass).object;
  if (!object) return std::nullopt;
  // Looked up by name: walking the entries would trip libplist over a key with a NUL byte in it.
  Value::Dict fields;
  for (const auto& key : keys)
    if (plist_t item = plist_dict_get_item(object, key.c_str()))
      if (auto number = numberOf(item)) fields.emplace(key, std::move(*number));
  return fields;
}

Bytes archivedURL(const URL& url) {
  plist_t urlObject =
      dictOf({{"$class", plist_new_uid(3)}, {"NS.base", plist_new_uid(0)}, {"NS.relative", plist_new_uid(2)}});
  plist_t urlClass = classEntryOf("NSURL");
  Node root(dictOf({
                {"$version", plist_new_uint(100000)},
                {"$archiver", plist_new_string("NSKeyedArchiver")},
                {"$top", dictOf({{"root", plist_new_uid(1)}})},
                {"$objects", arrayOf({plist_new_string("$null"), urlObject,
                                      plist_new_string(url.absoluteString().c_str()), urlClass})},
            }),
            &plist_free);
  return binaryOf(root.get());
}

std::optional<URL> unarchivedURL(const Bytes& archive) {
  auto root = parsedArchive(archive);
  if (!root) return std::nullopt;
  auto [objects, object] = rootObjectOfClass(root->get(), "NSURL");
  if (!object) return std::nullopt;
  // Accepts what archivedURL writes, a URL without a base. One archived relative to another URL is
  // refused, not resolved.
  if (stringOf(objectAt(objects, uidOf(plist_dict_get_item(object, "NS.base")))) != "$null") return std::nullopt;
  auto text = stringOf(objectAt(objects, uidOf(plist_dict_get_item(object, "NS.relative"))));
  if (!text) return std::nullopt;
  // The text is copied out of the tree here, before root frees it on return.
  return URL::fromString(std::string(*text));
}

}  // namespace platform::KeyedArchiver
