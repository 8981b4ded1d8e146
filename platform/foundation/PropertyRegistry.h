#pragma once
// C++ has no instance-variable lists, so each class declares its properties here once: name, getter
// and setter through Value, in declaration order, and its parent class. Property observation and the
// settings model read them back; a class's own names come first, then its parent's, up to (not
// including) the root Object.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

struct PropertyDeclaration {
  std::string name;
  std::function<Value(const Object&)> get;
  std::function<void(Object&, const Value&)> set;  // empty: read-only
};

// A property of `Class`, with its getter and setter written against the class itself.
template <class Class>
struct Property {
  std::string name;
  std::function<Value(const Class&)> get;
  std::function<void(Class&, const Value&)> set;

  PropertyDeclaration erased() const {
    PropertyDeclaration declaration{name, nullptr, nullptr};
    declaration.get = [get = get](const Object& object) {
      const auto* instance = dynamic_cast<const Class*>(&object);
      return instance && get ? get(*instance) : Value();
    };
    if (set)
      declaration.set = [set = set](Object& object, const Value& value) {
        if (auto* instance = dynamic_cast<Class*>(&object)) set(*instance, value);
      };
    return declaration;
  }
};

class PropertyRegistry {
 public:
  PropertyRegistry() = default;
  PropertyRegistry(const PropertyRegistry&) = delete;
  PropertyRegistry& operator=(const PropertyRegistry&) = delete;

  static PropertyRegistry& shared();

  // Declares `type` with its own properties and its parent (none or Object: the root). A second
  // declaration of the same class is ignored, so the first one stays the class's. Returns true, so
  // that a declaration can initialise a namespace-scope constant.
  bool declare(std::type_index type, std::optional<std::type_index> parent, std::vector<PropertyDeclaration> properties);

  template <class Class, class Parent = Object>
  bool declare(const std::vector<Property<Class>>& properties) {
    static_assert(std::is_base_of_v<Parent, Class> && std::is_base_of_v<Object, Class>);
    std::vector<PropertyDeclaration> erased;
    for (const auto& property : properties) erased.push_back(property.erased());
    return declare(typeid(Class), std::type_index(typeid(Parent)), std::move(erased));
  }

  // The names of the class and its ancestors, own first; a class that was never declared has none.
  std::vector<std::string> propertyNames(std::type_index type) const;
  // The nearest declaration of `name` from the class upwards.
  std::optional<PropertyDeclaration> find(std::type_index type, const std::string& name) const;

  std::optional<Value> value(const Object& object, const std::string& name) const;
  // False when no such property, or it is read-only.
  bool setValue(Object& object, const std::string& name, const Value& value) const;

 private:
  struct ClassEntry {
    std::optional<std::type_index> parent;
    std::vector<PropertyDeclaration> properties;
  };
  const ClassEntry* entry(std::type_index type) const;

  mutable std::mutex mutex_;
  std::map<std::type_index, ClassEntry> classes_;
};

}  // namespace platform
