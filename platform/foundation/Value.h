#pragma once
// The one dynamic value for everything that is "any value" on the platform: property
// lists, JSON, notification user info, user defaults, log items. Numbers remember the
// kind they were made from (Boolean, signed, unsigned, floating), so the lenient reads
// and the equality behave as NSNumber's do.

#include "platform/foundation/Date.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform {

class Object;

using Bytes = std::vector<std::uint8_t>;

class Value {
 public:
  using Array = std::vector<Value>;
  using Dict = std::map<std::string, Value>;

  // In the order of the storage's alternatives.
  enum class Kind { Null, Boolean, Integer, Unsigned, Real, String, Data, Date, Array, Dictionary, Object };

  // The deepest nesting of arrays and dictionaries that the readers and writers of
  // values accept; deeper input is rejected before anything recurses over it.
  static constexpr std::size_t maxNestingDepth = 512;

  Value() noexcept = default;
  Value(std::nullptr_t) noexcept {}
  // Templates, so that pointers and other scalars do not quietly become Booleans.
  template <std::same_as<bool> T>
  Value(T boolean) noexcept : storage_(boolean) {}
  template <std::signed_integral T>
  Value(T integer) noexcept : storage_(static_cast<std::int64_t>(integer)) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  Value(T integer) noexcept : storage_(static_cast<std::uint64_t>(integer)) {}
  template <std::floating_point T>
  Value(T real) noexcept : storage_(static_cast<double>(real)) {}
  // A null pointer is Null.
  Value(const char* text);
  Value(std::string text) noexcept : storage_(std::move(text)) {}
  Value(std::string_view text) : storage_(std::string(text)) {}
  Value(Bytes data) noexcept : storage_(std::move(data)) {}
  Value(Date date) noexcept : storage_(date) {}
  Value(Array array) noexcept : storage_(std::move(array)) {}
  Value(Dict dict) noexcept : storage_(std::move(dict)) {}
  // A null object is Null, so an Object value always has an object.
  Value(std::shared_ptr<Object> object) noexcept;
  template <class T>
    requires(std::is_convertible_v<T*, Object*> && !std::same_as<T, Object>)
  Value(std::shared_ptr<T> object) noexcept : Value(std::shared_ptr<Object>(std::move(object))) {}

  Kind kind() const noexcept { return static_cast<Kind>(storage_.index()); }
  bool isNull() const noexcept { return kind() == Kind::Null; }
  // Boolean, Integer, Unsigned or Real.
  bool isNumber() const noexcept;

  const std::string* string() const noexcept { return std::get_if<std::string>(&storage_); }
  std::string* string() noexcept { return std::get_if<std::string>(&storage_); }
  const Bytes* data() const noexcept { return std::get_if<Bytes>(&storage_); }
  Bytes* data() noexcept { return std::get_if<Bytes>(&storage_); }
  const Date* date() const noexcept { return std::get_if<Date>(&storage_); }
  const Array* array() const noexcept { return std::get_if<Array>(&storage_); }
  Array* array() noexcept { return std::get_if<Array>(&storage_); }
  const Dict* dict() const noexcept { return std::get_if<Dict>(&storage_); }
  Dict* dict() noexcept { return std::get_if<Dict>(&storage_); }
  std::shared_ptr<Object> object() const;

  // Exact reads: a value only for that very kind.
  std::optional<bool> boolean() const { return exact<bool>(); }
  std::optional<std::int64_t> integer() const { return exact<std::int64_t>(); }
  std::optional<std::uint64_t> unsignedInteger() const { return exact<std::uint64_t>(); }
  std::optional<double> real() const { return exact<double>(); }

  // Lenient reads, as NSNumber's, across all number kinds; anything that is not a
  // number reads as 0 (false). Integers that do not fit stop at the type's ends, a
  // Real is truncated toward zero and stops at the ends too, and NaN reads as 0.
  double doubleValue() const;
  std::int64_t longLongValue() const;
  std::uint64_t unsignedValue() const;
  // Any number other than 0 (and NaN) is true.
  bool boolValue() const;

  // The entry of a dictionary, or null when there is none or this is no dictionary.
  const Value* find(const std::string& key) const;
  Value* find(const std::string& key);

  // As Foundation's isEqual: numbers by numeric value across kinds, exactly (no
  // rounding through double); NaN equals NaN so that a value always equals itself;
  // objects by their isEqual; everything else only within its own kind.
  friend bool operator==(const Value& a, const Value& b);
  // Stricter: the same kind all through, reals bit for bit, objects the very same. Identical values
  // have the same property-list form.
  friend bool identical(const Value& a, const Value& b);

  // Foundation's plain description, in the old-style property-list form for
  // containers. See Value.cpp for the exact rules.
  std::string description() const;

 private:
  using Storage = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Bytes,
                               platform::Date, Array, Dict, std::shared_ptr<Object>>;

  template <class T>
  std::optional<T> exact() const {
    if (auto found = std::get_if<T>(&storage_)) return *found;
    return std::nullopt;
  }

  Storage storage_;
};

bool identical(const Value::Dict& a, const Value::Dict& b);

// The description, for logs and test messages.
std::ostream& operator<<(std::ostream& stream, const Value& value);

}  // namespace platform
