#include "platform/foundation/Object.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace platform {

std::string Object::className() const {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
  std::free(demangled);
  auto scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::string Object::description() const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return "<" + className() + ": " + address + ">";
}

void Object::setAssociatedValue(const void* key, std::any value) {
  std::any released;  // destroyed outside the lock: a value's destructor may touch this object
  std::lock_guard lock(associationsMutex_);
  auto found = associations_.find(key);
  if (found != associations_.end()) released = std::move(found->second);
  if (value.has_value())
    associations_[key] = std::move(value);
  else if (found != associations_.end())
    associations_.erase(found);
}

std::any Object::associatedValue(const void* key) const {
  std::lock_guard lock(associationsMutex_);
  auto found = associations_.find(key);
  return found == associations_.end() ? std::any() : found->second;
}

void Object::removeAllAssociatedValues() {
  std::map<const void*, std::any> released;
  std::lock_guard lock(associationsMutex_);
  released.swap(associations_);
}

}  // namespace platform
