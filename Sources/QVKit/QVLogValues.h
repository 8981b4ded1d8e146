#pragma once
// How values reach the log formatter. Every item is carried as a platform::Value; what a
// Value cannot say by itself travels as an object the formatter knows:
// - an object that adopts QVLogRepresentable prints its logValue instead;
// - an object that adopts QVLogReflectable lists its stored fields (a class instance, with
//   cycles cut);
// - QVLogRecord is a value-type record: a type name and its fields, with no identity;
// - QVLogSet holds the members of a set, printed sorted;
// - QVLogNil() is an empty optional, printed "nil" (Value's null is NSNull, printed "null").

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace QVKit {

class QVLogRepresentable {
 public:
  virtual ~QVLogRepresentable() = default;
  virtual platform::Value logValue() const = 0;
};

struct QVLogField {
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

platform::Value QVLogNil();
bool isQVLogNil(const platform::Value& value);

inline platform::Value record(std::string typeName, std::vector<QVLogField> fields, std::string description = {}) {
  return platform::Value(std::make_shared<QVLogRecord>(std::move(typeName), std::move(fields), std::move(description)));
}

// One log item as a Value: anything a Value can be made from, plus optionals, sets, vectors
// and text-keyed maps of such items.
template <class T>
  requires std::constructible_from<platform::Value, const T&>
platform::Value toLogValue(const T& item) {
  return platform::Value(item);
}
inline platform::Value toLogValue(const platform::Bytes& bytes) { return platform::Value(bytes); }
template <class T>
platform::Value toLogValue(const std::optional<T>& item);
template <class T, class... Rest>
platform::Value toLogValue(const std::vector<T, Rest...>& items);
template <class T, class... Rest>
platform::Value toLogValue(const std::map<std::string, T, Rest...>& items);
template <class T, class... Rest>
platform::Value toLogValue(const std::set<T, Rest...>& items);
template <class T, class... Rest>
platform::Value toLogValue(const std::unordered_set<T, Rest...>& items);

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

template <class T, class... Rest>
platform::Value toLogValue(const std::map<std::string, T, Rest...>& items) {
  platform::Value::Dict dict;
  for (const auto& [key, item] : items) dict.emplace(key, toLogValue(item));
  return platform::Value(std::move(dict));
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
