/*
 * Keeps a table of declared properties per C++ type, each entry linked to an optional parent type.
 * Lookups start at the given type and climb the parent links, so inherited properties are found
 * without being declared again. Reading or writing a property finds its declaration first, then
 * calls the accessor stored in it. One mutex guards the table.
 */
#include "platform/foundation/PropertyRegistry.h"

#include <set>

namespace platform {

PropertyRegistry& PropertyRegistry::shared() {
  static auto* registry = new PropertyRegistry();
  return *registry;
}

bool PropertyRegistry::declare(std::type_index type, std::optional<std::type_index> parent,
                               std::vector<PropertyDeclaration> properties) {
  // A parent of Object, or the type itself, is dropped so that the climb ends here.
  if (parent == std::type_index(typeid(Object)) || parent == type) parent.reset();
  std::lock_guard lock(mutex_);
  // The first declaration of a type wins; a repeated one changes nothing, yet the result is still
  // true.
  classes_.try_emplace(type, ClassEntry{parent, std::move(properties)});
  return true;
}

// Takes no lock itself: callers must already hold mutex_.
const PropertyRegistry::ClassEntry* PropertyRegistry::entry(std::type_index type) const {
  auto found = classes_.find(type);
  return found == classes_.end() ? nullptr : &found->second;
}

std::vector<std::string> PropertyRegistry::propertyNames(std::type_index type) const {
  std::vector<std::string> names;
  std::set<std::type_index> visited;  // a mistaken declaration must not loop forever
  std::lock_guard lock(mutex_);
  // Also stops at an undeclared parent. With A and B naming each other as parent, A's names come
  // first, then B's, then the repeat of A ends it.
  for (const ClassEntry* current = entry(type); current && visited.insert(type).second;) {
    for (const auto& property : current->properties) names.push_back(property.name);
    if (!current->parent) break;
    type = *current->parent;
    current = entry(type);
  }
  return names;
}

std::optional<PropertyDeclaration> PropertyRegistry::find(std::type_index type, const std::string& name) const {
  std::set<std::type_index> visited;
  std::lock_guard lock(mutex_);
  for (const ClassEntry* current = entry(type); current && visited.insert(type).second;) {
    for (const auto& property : current->properties)
      if (property.name == name) return property;
    if (!current->parent) break;
    type = *current->parent;
    current = entry(type);
  }
  return std::nullopt;
}

std::optional<Value> PropertyRegistry::value(const Object& object, const std::string& name) const {
  auto property = find(typeid(object), name);
  // By now find has returned a copy and released the lock, so the getter runs without holding it.
  if (!property || !property->get) return std::nullopt;
  return property->get(object);
}

bool PropertyRegistry::setValue(Object& object, const std::string& name, const Value& value) const {
  auto property = find(typeid(object), name);
  if (!property || !property->set) return false;
  property->set(object, value);
  return true;
}

}  // namespace platform
