#pragma once
// The NSObject stand-in: objects live in std::shared_ptr (retain) and are watched
// through std::weak_ptr (weak). Extensions attach per-object state as associated
// values, one key per property; the values die with the object.

#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Identity by default, as NSObject's isEqual:.
  virtual bool isEqual(const Object& other) const { return this == &other; }
  virtual std::string className() const;
  // "<ClassName: 0x...>", as NSObject's description.
  virtual std::string description() const;

  // Associated values. Keys are addresses (a static variable per property), as the
  // runtime's associated objects. Setting an empty std::any removes the value.
  void setAssociatedValue(const void* key, std::any value);
  std::any associatedValue(const void* key) const;
  template <class T>
  T* associatedValueAs(const void* key) {
    std::lock_guard lock(associationsMutex_);
    auto found = associations_.find(key);
    return found == associations_.end() ? nullptr : std::any_cast<T>(&found->second);
  }
  void removeAllAssociatedValues();

 private:
  mutable std::mutex associationsMutex_;
  std::map<const void*, std::any> associations_;
};

using ObjectRef = std::shared_ptr<Object>;
using WeakObjectRef = std::weak_ptr<Object>;

}  // namespace platform
