#pragma once
// Lenient typed reads of one key of a text-keyed dictionary (property lists, JSON, user info,
// system descriptions): each plain getter gives the value converted by fixed rules, or none
// when the key is missing, holds null, or holds nothing usable; its twin gives a default
// instead. They never change the dictionary and keep no state.
//
// Getter names follow the platform's (`string`, `int8`, `dict`...); the three that are C++
// keywords carry a trailing underscore: `bool_`, `int_`, `double_`.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/Numeric.h"
#include "platform/foundation/Value.h"

namespace QVKit {

using platform::Value;

// Text itself; a number's decimal text ("1"/"0" for a Boolean); bytes that are UTF-8.
std::optional<std::string> string(const Value::Dict& dict, const std::string& key);
// A number other than 0; a text that is "1" or, in any letter case, "true" or "yes" (any other
// text is false, not none).
std::optional<bool> bool_(const Value::Dict& dict, const std::string& key);
// A number (a Real cut toward zero; out of range or NaN stops at the type's ends, NaN at 0); a
// text that is, as a whole, an optional "+" or "-" and decimal digits within the type's range
// ("-0", "-000" read as 0 for the unsigned types).
std::optional<std::int64_t> int_(const Value::Dict& dict, const std::string& key);
std::optional<std::int8_t> int8(const Value::Dict& dict, const std::string& key);
std::optional<std::uint8_t> uint8(const Value::Dict& dict, const std::string& key);
std::optional<std::int64_t> int64(const Value::Dict& dict, const std::string& key);
std::optional<std::uint64_t> uint64(const Value::Dict& dict, const std::string& key);
// A number; a text that strtod reads whole in the C locale (no leading white space).
std::optional<double> double_(const Value::Dict& dict, const std::string& key);
// A dictionary, its values unconverted.
std::optional<Value::Dict> dict(const Value::Dict& dict, const std::string& key);
std::optional<platform::Date> date(const Value::Dict& dict, const std::string& key);
std::optional<platform::Bytes> data(const Value::Dict& dict, const std::string& key);

// An element read as T only when it is exactly a T: a text for std::string; a number whose
// value the numeric type (or bool: 0 and 1) holds exactly; a dictionary, array, date or bytes
// of that kind; any element for Value.
template <class T>
std::optional<T> exactElement(const Value& element);

// An array all of whose elements are exactly T; one element of another kind gives none.
template <class T>
std::optional<std::vector<T>> array(const Value::Dict& dict, const std::string& key) {
  auto found = dict.find(key);
  if (found == dict.end() || !found->second.array()) return std::nullopt;
  std::vector<T> elements;
  for (const Value& element : *found->second.array()) {
    auto exact = exactElement<T>(element);
    if (!exact) return std::nullopt;
    elements.push_back(std::move(*exact));
  }
  return elements;
}

std::string stringValue(const Value::Dict& dict, const std::string& key, std::string fallback);
bool boolValue(const Value::Dict& dict, const std::string& key, bool fallback);
std::int64_t intValue(const Value::Dict& dict, const std::string& key, std::int64_t fallback);
std::int8_t int8Value(const Value::Dict& dict, const std::string& key, std::int8_t fallback);
std::uint8_t uint8Value(const Value::Dict& dict, const std::string& key, std::uint8_t fallback);
std::int64_t int64Value(const Value::Dict& dict, const std::string& key, std::int64_t fallback);
std::uint64_t uint64Value(const Value::Dict& dict, const std::string& key, std::uint64_t fallback);
double doubleValue(const Value::Dict& dict, const std::string& key, double fallback);
Value::Dict dictValue(const Value::Dict& dict, const std::string& key, Value::Dict fallback);
platform::Date dateValue(const Value::Dict& dict, const std::string& key, platform::Date fallback);
platform::Bytes dataValue(const Value::Dict& dict, const std::string& key, platform::Bytes fallback);
// The empty array instead of none.
template <class T>
std::vector<T> arrayValue(const Value::Dict& dict, const std::string& key) {
  return array<T>(dict, key).value_or(std::vector<T>{});
}

// ---- exact elements ----

template <class T>
std::optional<T> exactNumber(const Value& element) {
  if (!element.isNumber()) return std::nullopt;
  if (auto boolean = element.boolean()) return static_cast<T>(*boolean);
  if (auto real = element.real()) {
    if constexpr (std::is_floating_point_v<T>) {
      return *real;
    } else {
      if (std::trunc(*real) != *real) return std::nullopt;
      auto exact = platform::checkedCast<std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>>(*real);
      if (!exact || (std::is_same_v<T, bool> && *exact > 1)) return std::nullopt;
      return static_cast<T>(*exact);
    }
  }
  auto fromInteger = [](auto integer) -> std::optional<T> {
    if constexpr (std::is_floating_point_v<T>) {
      auto back = platform::checkedCast<decltype(integer)>(static_cast<double>(integer));
      if (!back || *back != integer) return std::nullopt;
      return static_cast<T>(integer);
    } else if constexpr (std::is_same_v<T, bool>) {
      if (integer != 0 && integer != 1) return std::nullopt;
      return integer == 1;
    } else {
      return platform::checkedCast<T>(integer);
    }
  };
  if (auto integer = element.integer()) return fromInteger(*integer);
  return fromInteger(*element.unsignedInteger());
}

template <class T>
std::optional<T> exactElement(const Value& element) {
  if constexpr (std::is_same_v<T, Value>) {
    return element;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return element.string() ? std::optional<T>(*element.string()) : std::nullopt;
  } else if constexpr (std::is_same_v<T, Value::Dict>) {
    return element.dict() ? std::optional<T>(*element.dict()) : std::nullopt;
  } else if constexpr (std::is_same_v<T, Value::Array>) {
    return element.array() ? std::optional<T>(*element.array()) : std::nullopt;
  } else if constexpr (std::is_same_v<T, platform::Date>) {
    return element.date() ? std::optional<T>(*element.date()) : std::nullopt;
  } else if constexpr (std::is_same_v<T, platform::Bytes>) {
    return element.data() ? std::optional<T>(*element.data()) : std::nullopt;
  } else {
    static_assert(std::is_arithmetic_v<T>, "array elements are texts, numbers, Booleans or values");
    return exactNumber<T>(element);
  }
}

}  // namespace QVKit
