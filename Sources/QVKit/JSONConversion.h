#pragma once
// Text-keyed dictionaries to JSON text and back, dropping absent and null values, merging
// dictionaries, and building models from arrays of dictionaries.
//
// An absent value is an empty optional: QVLogNil() as a Value (QVLogValues.h); the conversions
// from C++ values (toLogValue) turn std::nullopt into it and unwrap optionals that hold a value,
// at every level. Null is the platform's null marker, Value(nullptr).
//
// Only toJsonString and toJsonDict throw (JsonError); everything else returns a new value and
// leaves its arguments alone.

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Sources/QVKit/DictionaryGetters.h"
#include "Sources/QVKit/JsonError.h"
#include "Sources/QVKit/QVLogValues.h"
#include "platform/foundation/Value.h"

namespace QVKit {

// The JSON text of the dictionary, every absent value written as null. Throws -1 "Dictionary
// contains non-JSON objects" when a value at any depth is not JSON: a date, bytes, another
// object, a NaN or an infinity, or a text (or key) that is not valid UTF-8.
std::string toJsonString(const platform::Value::Dict& dict, bool pretty = false, bool sorted = false);
template <class T>
requires(!std::same_as<T, platform::Value>) std::string
    toJsonString(const std::map<std::string, T>& dict, bool pretty = false, bool sorted = false) {
  return toJsonString(*toLogValue(dict).dict(), pretty, sorted);
}

// The dictionary a JSON text holds. Throws -2 "Invalid UTF-8 string" for bytes that are not
// UTF-8, the reader's error (domain "NSCocoaErrorDomain", code 3840) for anything that is not
// JSON with an object or array at the top, and -3 "JSON is not a dictionary" for an array.
platform::Value::Dict toJsonDict(const std::string& text);

// The dictionary without absent values and null markers, at every depth reached through
// dictionaries and arrays.
platform::Value::Dict filterNilValues(const platform::Value::Dict& dict);

// The left dictionary with every entry of the right one; the right value wins a shared key,
// whole (nested dictionaries are not merged).
template <class K, class V, class C, class A>
std::map<K, V, C, A>& operator+=(std::map<K, V, C, A>& left, const std::map<K, V, C, A>& right) {
  for (const auto& [key, value] : right) left.insert_or_assign(key, value);
  return left;
}
template <class K, class V, class C, class A>
std::map<K, V, C, A> operator+(std::map<K, V, C, A> left, const std::map<K, V, C, A>& right) {
  left += right;
  return left;
}

// A model type made from one dictionary: `static T fromJson(const Value::Dict&)`, which always
// makes one, or, for a nullable one, `static std::optional<T> fromJson(const Value::Dict&)`.
template <class T>
concept JsonInitializable = requires(const platform::Value::Dict& json) {
  { T::fromJson(json) } -> std::same_as<T>;
};
template <class T>
concept JsonInitializableNullable = requires(const platform::Value::Dict& json) {
  { T::fromJson(json) } -> std::same_as<std::optional<T>>;
};

// One model per element, in order.
template <JsonInitializable T>
std::vector<T> models(const std::vector<platform::Value::Dict>& elements) {
  std::vector<T> made;
  made.reserve(elements.size());
  for (const auto& element : elements) made.push_back(T::fromJson(element));
  return made;
}
// The elements whose model could be made, in order.
template <JsonInitializableNullable T>
std::vector<T> strictModels(const std::vector<platform::Value::Dict>& elements) {
  std::vector<T> made;
  for (const auto& element : elements)
    if (auto model = T::fromJson(element)) made.push_back(std::move(*model));
  return made;
}
// The same for the array under `key`; a missing key, another value, or an array with any element
// that is not a dictionary gives no models at all.
template <JsonInitializable T>
std::vector<T> models(const platform::Value::Dict& dict, const std::string& key) {
  return models<T>(arrayValue<platform::Value::Dict>(dict, key));
}
template <JsonInitializableNullable T>
std::vector<T> strictModels(const platform::Value::Dict& dict, const std::string& key) {
  return strictModels<T>(arrayValue<platform::Value::Dict>(dict, key));
}

}  // namespace QVKit
