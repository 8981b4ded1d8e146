/*
 * Keeps the process-wide tables of classes and selectors, and turns a class and a selector into a
 * method object. Images supply lookup functions rather than method lists, so a lookup asks the
 * image again and stores the answer in the one objc_method kept for that pair. For instance
 * methods, exchanged and added implementations are consulted before the image. One registry mutex
 * guards the tables.
 */
#include "platform/objc/Runtime.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {

struct objc_selector {
  std::string name;
};

struct objc_method {
  const objc_selector* name;
  // Lets an exchange, which receives only the two methods, find the class that must record it.
  objc_class* owner;
  // Atomic because method_getImplementation reads it without the mutex while a lookup or an
  // exchange may be writing it.
  std::atomic<IMP> implementation{nullptr};
};

struct objc_class {
  std::string name;
  qv_objc_method_lookup classLookup;
  qv_objc_method_lookup instanceLookup;
  // One method object per selector, kept once looked up, so that a Method stays valid.
  std::map<const objc_selector*, std::unique_ptr<objc_method>> classMethods;
  std::map<const objc_selector*, std::unique_ptr<objc_method>> instanceMethods;
  // Instance methods added at run time (categories), and implementations swapped by an exchange;
  // an exchanged one wins over an added one, which wins over the image's.
  std::map<const objc_selector*, IMP> addedInstanceMethods;
  std::map<const objc_selector*, IMP> exchangedInstanceMethods;
};

}  // extern "C"

namespace platform {

namespace {

// Classes and selectors are never removed: loaded images stay loaded, and their objects keep
// pointing at their classes.
struct Registry {
  // Held while an image's lookup functions run, and not recursive, so those functions must not
  // call back into anything here that locks it.
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<objc_selector>, std::less<>> selectors;
  // Owns the classes. The name map only points at the newest of each name, so a superseded class
  // stays alive for objects whose isa refers to it.
  std::vector<std::unique_ptr<objc_class>> classes;
  std::map<std::string, objc_class*, std::less<>> classesByName;
};

Registry& registry() {
  // Never deleted, so calls made during static destruction still find the tables.
  static Registry* const shared = new Registry;
  return *shared;
}

bool sameDefinition(const objc_class& cls, const qv_objc_class_definition& definition) {
  return cls.classLookup == definition.classMethod && cls.instanceLookup == definition.instanceMethod;
}

IMP found(const std::map<const objc_selector*, IMP>& implementations, SEL selector) {
  auto entry = implementations.find(selector);
  return entry == implementations.end() ? nullptr : entry->second;
}

Method remember(objc_class& cls, std::map<const objc_selector*, std::unique_ptr<objc_method>>& methods, SEL selector,
                IMP implementation) {
  // Returning before the map is touched means a vanished method yields null, while a Method handed
  // out earlier stays allocated with its last implementation.
  if (!implementation) return nullptr;
  auto& method = methods[selector];
  if (!method) {
    method = std::make_unique<objc_method>();
    method->name = selector;
    method->owner = &cls;
  }
  // Refreshes the shared object, so earlier holders of the same Method see the new implementation
  // too.
  method->implementation = implementation;
  return method.get();
}

}  // namespace

void objc_registerImage(const qv_objc_image_definition* image) {
  if (!image || !image->classes) return;
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  for (std::size_t index = 0; index < image->classCount; ++index) {
    const auto& definition = image->classes[index];
    if (!definition.name || !*definition.name) continue;
    auto current = shared.classesByName.find(definition.name);
    // An unchanged definition keeps its class, together with the methods added to it and its
    // exchanges. A different one gets a fresh class that starts without either.
    if (current != shared.classesByName.end() && sameDefinition(*current->second, definition)) continue;
    auto cls = std::make_unique<objc_class>();
    cls->name = definition.name;
    cls->classLookup = definition.classMethod;
    cls->instanceLookup = definition.instanceMethod;
    shared.classesByName[cls->name] = cls.get();
    shared.classes.push_back(std::move(cls));
  }
}

Class NSClassFromString(std::string_view name) {
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  auto found = shared.classesByName.find(name);
  return found == shared.classesByName.end() ? nullptr : found->second;
}

SEL NSSelectorFromString(std::string_view name) {
  if (name.empty()) return nullptr;
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  auto found = shared.selectors.find(name);
  // One object per name makes pointer equality mean name equality, which the per-class maps rely
  // on, being keyed by selector address.
  if (found != shared.selectors.end()) return found->second.get();
  auto selector = std::make_unique<objc_selector>(objc_selector{std::string(name)});
  SEL made = selector.get();
  shared.selectors.emplace(std::string(name), std::move(selector));
  return made;
}

const char* sel_getName(SEL selector) { return selector ? selector->name.c_str() : "<null selector>"; }

const char* class_getName(Class cls) { return cls ? cls->name.c_str() : "nil"; }

Method class_getClassMethod(Class cls, SEL selector) {
  if (!cls || !selector) return nullptr;
  std::lock_guard lock(registry().mutex);
  return remember(*cls, cls->classMethods, selector, cls->classLookup ? cls->classLookup(selector->name.c_str()) : nullptr);
}

Method class_getInstanceMethod(Class cls, SEL selector) {
  if (!cls || !selector) return nullptr;
  std::lock_guard lock(registry().mutex);
  IMP implementation = found(cls->exchangedInstanceMethods, selector);
  if (!implementation) implementation = found(cls->addedInstanceMethods, selector);
  if (!implementation && cls->instanceLookup) implementation = cls->instanceLookup(selector->name.c_str());
  return remember(*cls, cls->instanceMethods, selector, implementation);
}

bool class_addMethod(Class cls, SEL selector, IMP implementation) {
  if (!cls || !selector || !implementation) return false;
  std::lock_guard lock(registry().mutex);
  if (cls->instanceLookup && cls->instanceLookup(selector->name.c_str())) return false;
  // emplace leaves an existing entry alone, so adding the same selector twice keeps the first
  // implementation and returns false.
  return cls->addedInstanceMethods.emplace(selector, implementation).second;
}

void method_exchangeImplementations(Method first, Method second) {
  if (!first || !second) return;
  std::lock_guard lock(registry().mutex);
  auto* one = const_cast<objc_method*>(first);
  auto* other = const_cast<objc_method*>(second);
  IMP firstImplementation = one->implementation.load();
  IMP secondImplementation = other->implementation.load();
  one->implementation = secondImplementation;
  other->implementation = firstImplementation;
  // The swap is recorded per class as well, because the next class_getInstanceMethod would
  // otherwise overwrite it with the added or image implementation. With a at F and b at G, both
  // the methods and the maps end with a at G and b at F; a second exchange swaps them back.
  one->owner->exchangedInstanceMethods[one->name] = secondImplementation;
  other->owner->exchangedInstanceMethods[other->name] = firstImplementation;
}

void objc_resetExchangesForTesting() {
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  for (auto& cls : shared.classes) {
    for (auto& [selector, method] : cls->instanceMethods) {
      if (!cls->exchangedInstanceMethods.count(selector)) continue;
      // Repeats the lookup order without the exchanges, so Methods that callers already hold
      // return to their own implementation. Added methods survive the reset.
      IMP original = found(cls->addedInstanceMethods, selector);
      if (!original && cls->instanceLookup) original = cls->instanceLookup(selector->name.c_str());
      method->implementation = original;
    }
    // Cleared only after the loop, which uses this map to tell which methods were exchanged.
    cls->exchangedInstanceMethods.clear();
  }
}

Class object_getClass(id object) { return object ? object->isa : nullptr; }

IMP method_getImplementation(Method method) { return method ? method->implementation.load() : nullptr; }

}  // namespace platform
