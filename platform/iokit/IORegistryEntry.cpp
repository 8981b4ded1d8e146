/*
 * Builds the tree of entries for one plane and answers lookups in it. planeRoot() chooses the
 * source: the root's facts, a bare "Root" entry, or a small tree made from the Linux host's own
 * data. Lookups then walk that tree by class, by property or by path, recursing through the
 * children. Each call to planeRoot() builds a new tree and nothing is cached here, so two calls
 * give unrelated entries, and a caller must search the tree it holds.
 */
#include "platform/iokit/IORegistryEntry.h"

#include <algorithm>
#include <cctype>

#include "platform/darwin/LinuxHardware.h"
#include "platform/foundation/Facts.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

constexpr const char* classKey = "IOObjectClass";
constexpr const char* nameKey = "IORegistryEntryName";
constexpr const char* childrenKey = "IORegistryEntryChildren";

// A missing key and a value that is not a string both give an empty string, so a badly formed
// description still yields an entry.
std::string textOf(const Value::Dict& dict, const char* key) {
  auto found = dict.find(key);
  return found != dict.end() && found->second.string() ? *found->second.string() : std::string();
}

// Converts a dictionary and, by recursion, everything below it. The plane name is passed down
// because the descriptions do not repeat it.
IORegistryEntry::Ref fromIoreg(std::string_view plane, const Value::Dict& description) {
  auto entry = std::make_shared<IORegistryEntry>();
  entry->plane = plane;
  entry->className = textOf(description, classKey);
  entry->name = textOf(description, nameKey);
  for (const auto& [key, value] : description) {
    // The three structural keys become fields, so searchProperty() does not find them among the
    // properties.
    if (key == classKey || key == nameKey || key == childrenKey) continue;
    entry->properties.emplace(key, value);
  }
  // Children keep the order of the array, which atPath() relies on for the root's first child.
  // Array items that are not dictionaries are dropped.
  if (auto children = description.find(childrenKey); children != description.end() && children->second.array()) {
    for (const auto& child : *children->second.array())
      if (child.dict()) entry->children.push_back(fromIoreg(plane, *child.dict()));
  }
  return entry;
}

std::shared_ptr<IORegistryEntry> makeEntry(std::string_view plane, std::string className, std::string name) {
  auto entry = std::make_shared<IORegistryEntry>();
  entry->plane = plane;
  entry->className = std::move(className);
  entry->name = std::move(name);
  return entry;
}

// The NUL counts in the size: "Mac" becomes 4 bytes.
Bytes withNul(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// The lambda takes unsigned char because toupper is undefined for negative values, which a plain
// char above 127 can be.
std::string upperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

IORegistryEntry::Ref linuxServicePlane() {
  auto expert = makeEntry(kIOServicePlane, "IOPlatformExpertDevice", "Linux");
  if (auto product = LinuxHardware::dmi("product_name")) expert->properties.emplace("product-name", withNul(*product));
  if (auto serial = LinuxHardware::dmi("product_serial")) expert->properties.emplace("IOPlatformSerialNumber", *serial);
  if (auto uuid = LinuxHardware::dmi("product_uuid")) expert->properties.emplace("IOPlatformUUID", upperCased(*uuid));
  auto root = makeEntry(kIOServicePlane, "IORegistryEntry", "Root");
  root->children.push_back(std::move(expert));
  return root;
}

// The "Root" wrapper is needed even with nothing else to say: atPath() takes the root's first
// child as "/".
IORegistryEntry::Ref linuxDeviceTree() {
  auto root = makeEntry(kIODeviceTreePlane, "IORegistryEntry", "Root");
  root->children.push_back(makeEntry(kIODeviceTreePlane, "IOPlatformExpertDevice", "device-tree"));
  return root;
}

// The entry goes in before its children, and matching does not stop the descent, so a match nested
// in another match is found too.
void collect(const IORegistryEntry::Ref& entry, std::string_view className, std::vector<IORegistryEntry::Ref>& found) {
  if (entry->className == className) found.push_back(entry);
  for (const auto& child : entry->children) collect(child, className, found);
}

}  // namespace

IORegistryEntry::Ref IORegistryEntry::planeRoot(std::string_view plane) {
  const bool service = plane == kIOServicePlane;
  if (!service && plane != kIODeviceTreePlane) return nullptr;
  // Facts that cannot be read, or whose top level is not a dictionary, count as absent and fall
  // through to the choices below.
  auto facts =
      PropertyList::readFile(Root::map(service ? Facts::IORegistryServicePlane : Facts::IORegistryDeviceTreePlane));
  if (facts && facts->dict()) return fromIoreg(plane, *facts->dict());
  if (Root::path() != "/") return makeEntry(plane, "IORegistryEntry", "Root");
  return service ? linuxServicePlane() : linuxDeviceTree();
}

std::vector<IORegistryEntry::Ref> IORegistryEntry::entriesOfClass(const Ref& root, std::string_view className) {
  std::vector<Ref> found;
  if (root) collect(root, className, found);
  return found;
}

// The result points into an entry's own properties, so the caller must keep the tree alive while
// using it.
const Value* IORegistryEntry::searchProperty(std::string_view key, bool recursively) const {
  if (auto found = properties.find(std::string(key)); found != properties.end()) return &found->second;
  if (!recursively) return nullptr;
  for (const auto& child : children)
    if (const Value* found = child->searchProperty(key, true)) return found;
  return nullptr;
}

IORegistryEntry::Ref IORegistryEntry::atPath(const Ref& root, std::string_view path) {
  if (!root || root->children.empty() || !path.starts_with('/')) return nullptr;
  Ref entry = root->children.front();
  path.remove_prefix(1);
  while (!path.empty()) {
    // For "/a/b" the first round sees "a/b", takes "a" and leaves "b"; the second finds no slash,
    // so min() turns npos into the length, takes "b" and leaves nothing.
    const std::size_t slash = std::min(path.find('/'), path.size());
    const std::string_view name = path.substr(0, slash);
    path.remove_prefix(std::min(slash + 1, path.size()));
    // Doubled and trailing slashes are skipped: "/chosen/" leads where "/chosen" does.
    if (name.empty()) continue;
    auto child =
        std::find_if(entry->children.begin(), entry->children.end(), [&](const Ref& c) { return c->name == name; });
    if (child == entry->children.end()) return nullptr;
    entry = *child;
  }
  return entry;
}

}  // namespace platform
