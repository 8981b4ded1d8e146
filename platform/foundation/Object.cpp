#include "platform/foundation/Object.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <typeinfo>

namespace platform {
namespace {

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where the qualifier that ends `name` begins: its name, with a bracketed part such as the
// "(anonymous namespace)", the "(int)" of a function or the "<T>" of an enclosing template.
std::size_t qualifierStart(const std::string& name) {
  std::size_t start = name.size();
  while (start > 0) {
    const char last = name[start - 1];
    if (isNameCharacter(last)) {
      --start;
    } else if (last == ')' || last == '>') {
      const char open = last == ')' ? '(' : '<';
      int depth = 0;
      do {
        --start;
        if (name[start] == last) ++depth;
        if (name[start] == open) --depth;
      } while (start > 0 && depth > 0);
    } else {
      break;
    }
  }
  return start;
}

// Every name inside the type loses its qualification, the template arguments' as well as the
// type's own ("app::Box<app::Item>" gives "Box<Item>"), and the demangler's "> >" closes as ">>".
std::string unqualified(std::string_view demangled) {
  std::string name;
  for (std::size_t index = 0; index < demangled.size();) {
    if (demangled.substr(index).starts_with("::")) {
      name.resize(qualifierStart(name));
      index += 2;
    } else if (demangled[index] == ' ' && name.ends_with('>') && demangled.substr(index + 1).starts_with('>')) {
      ++index;
    } else {
      name += demangled[index++];
    }
  }
  return name;
}

}  // namespace

std::string Object::className() const {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
  std::free(demangled);
  return unqualified(name);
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
