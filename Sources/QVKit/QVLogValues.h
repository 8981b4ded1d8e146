#pragma once
// How values reach the log formatter. Every item is carried as a platform::Value; what a
// Value cannot say by itself travels as an object the formatter knows:
// - an object that adopts QVLogRepresentable prints its logValue instead;
// - an object that adopts QVLogReflectable lists its stored fields (a class instance, with
//   cycles cut);
// - QVLogRecord is a value-type record: a type name and its fields, with no identity;
// - QVLogSet holds the members of a set, printed sorted;
// - QVLogDictionary holds a dictionary whose keys are not texts, each key as its plain text;
// - QVLogURL holds a URL, printed as its absolute text;
// - QVLogNil() is an empty optional, printed "nil" (Value's null is NSNull, printed "null"). An
//   empty object reference (a null shared_ptr, an expired weak_ptr) is absent too: nil.

#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace QVKit {

class QVLogRepresentable {
 public:
  virtual ~QVLogRepresentable() = default;
  virtual platform::Value logValue() const = 0;
};

// One log item as a Value: anything a Value can be made from, plus object references, URLs,
// optionals, vectors, sets and dictionaries with keys of any type, of such items.
template <class T>
  requires std::constructible_from<platform::Value, const T&>
platform::Value toLogValue(const T& item);
inline platform::Value toLogValue(const platform::Bytes& bytes);
platform::Value toLogValue(const platform::URL& url);
template <class T>
  requires std::derived_from<T, platform::Object>
platform::Value toLogValue(const std::shared_ptr<T>& object);
template <class T>
  requires std::derived_from<T, platform::Object>
platform::Value toLogValue(const std::weak_ptr<T>& object);
template <class T>
platform::Value toLogValue(const std::optional<T>& item);
template <class T, class... Rest>
platform::Value toLogValue(const std::vector<T, Rest...>& items);
template <class K, class T, class... Rest>
platform::Value toLogValue(const std::map<K, T, Rest...>& items);
template <class K, class T, class... Rest>
platform::Value toLogValue(const std::unordered_map<K, T, Rest...>& items);
template <class T, class... Rest>
platform::Value toLogValue(const std::set<T, Rest...>& items);
template <class T, class... Rest>
platform::Value toLogValue(const std::unordered_set<T, Rest...>& items);

struct QVLogField {
  // Any log item (toLogValue).
  template <class Item>
  QVLogField(std::string label, const Item& item) : label(std::move(label)), value(toLogValue(item)) {}

  std::string label;  // empty: an unlabelled field, printed "?"
  platform::Value value;
};

class QVLogReflectable {
 public:
  virtual ~QVLogReflectable() = default;
  // The type's own fields in declaration order, then its base class's, up the chain.
  virtual std::vector<QVLogField> logFields() const = 0;
};

class QVLogRecord final : public platform::Object, public QVLogReflectable {
 public:
  // `description` is the record's plain text, printed when it has no fields.
  QVLogRecord(std::string typeName, std::vector<QVLogField> fields, std::string description = {});

  std::string className() const override { return typeName_; }
  std::string description() const override { return description_.empty() ? typeName_ + "()" : description_; }
  std::vector<QVLogField> logFields() const override { return fields_; }

 private:
  std::string typeName_;
  std::vector<QVLogField> fields_;
  std::string description_;
};

class QVLogSet final : public platform::Object {
 public:
  explicit QVLogSet(platform::Value::Array members) : members_(std::move(members)) {}
  const platform::Value::Array& members() const { return members_; }

 private:
  platform::Value::Array members_;
};

class QVLogDictionary final : public platform::Object {
 public:
  // Key texts and values in any order; the formatter sorts them by key text.
  using Entries = std::vector<std::pair<std::string, platform::Value>>;
  explicit QVLogDictionary(Entries entries) : entries_(std::move(entries)) {}
  const Entries& entries() const { return entries_; }

 private:
  Entries entries_;
};

class QVLogURL final : public platform::Object {
 public:
  explicit QVLogURL(platform::URL url) : url_(std::move(url)) {}
  const platform::URL& url() const { return url_; }
  std::string description() const override { return url_.absoluteString(); }

 private:
  platform::URL url_;
};

platform::Value QVLogNil();
bool isQVLogNil(const platform::Value& value);

inline platform::Value record(std::string typeName, std::vector<QVLogField> fields, std::string description = {}) {
  return platform::Value(std::make_shared<QVLogRecord>(std::move(typeName), std::move(fields), std::move(description)));
}

// A dictionary key's plain text: a text key itself, a Boolean "true" or "false", any other key
// the description of its log value (an integer key its decimal form).
template <class Key>
std::string logKeyText(const Key& key) {
  if constexpr (std::convertible_to<const Key&, std::string_view>) {
    return std::string(std::string_view(key));
  } else if constexpr (std::same_as<Key, bool>) {
    return key ? "true" : "false";
  } else {
    return toLogValue(key).description();
  }
}

template <class T>
  requires std::constructible_from<platform::Value, const T&>
platform::Value toLogValue(const T& item) {
  return platform::Value(item);
}

inline platform::Value toLogValue(const platform::Bytes& bytes) { return platform::Value(bytes); }

template <class T>
  requires std::derived_from<T, platform::Object>
platform::Value toLogValue(const std::shared_ptr<T>& object) {
  return object ? platform::Value(object) : QVLogNil();
}

template <class T>
  requires std::derived_from<T, platform::Object>
platform::Value toLogValue(const std::weak_ptr<T>& object) {
  return toLogValue(object.lock());
}

template <class T>
platform::Value toLogValue(const std::optional<T>& item) {
  return item ? toLogValue(*item) : QVLogNil();
}

template <class T, class... Rest>
platform::Value toLogValue(const std::vector<T, Rest...>& items) {
  platform::Value::Array array;
  for (const auto& item : items) array.push_back(toLogValue(item));
  return platform::Value(std::move(array));
}

// Text keys make a Value dictionary (which JSON conversion takes as well); other keys a
// QVLogDictionary of their texts.
template <class Map>
platform::Value mapLogValue(const Map& items) {
  if constexpr (std::same_as<typename Map::key_type, std::string>) {
    platform::Value::Dict dict;
    for (const auto& [key, item] : items) dict.emplace(key, toLogValue(item));
    return platform::Value(std::move(dict));
  } else {
    QVLogDictionary::Entries entries;
    for (const auto& [key, item] : items) entries.emplace_back(logKeyText(key), toLogValue(item));
    return platform::Value(std::make_shared<QVLogDictionary>(std::move(entries)));
  }
}

template <class K, class T, class... Rest>
platform::Value toLogValue(const std::map<K, T, Rest...>& items) {
  return mapLogValue(items);
}

template <class K, class T, class... Rest>
platform::Value toLogValue(const std::unordered_map<K, T, Rest...>& items) {
  return mapLogValue(items);
}

template <class Set>
platform::Value setLogValue(const Set& items) {
  platform::Value::Array members;
  for (const auto& item : items) members.push_back(toLogValue(item));
  return platform::Value(std::make_shared<QVLogSet>(std::move(members)));
}

template <class T, class... Rest>
platform::Value toLogValue(const std::set<T, Rest...>& items) {
  return setLogValue(items);
}

template <class T, class... Rest>
platform::Value toLogValue(const std::unordered_set<T, Rest...>& items) {
  return setLogValue(items);
}

}  // namespace QVKit
