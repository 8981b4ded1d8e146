/*
 * Gives each supported C++ type a kind, a from() that reads it out of a Value and a to() that
 * wraps it in one, chosen at compile time. The bindings in NSXPCInterface gather the kinds into a
 * method's argument and reply lists, run from() on the arguments before the method is called, and
 * run to() on what its reply block is given. matches() compares values with such kinds at run
 * time.
 */
#pragma once
// The shapes of values that cross an XPC connection as call arguments and reply values, and how
// C++ parameter types map onto them: bool, std::int64_t, double, std::string, Bytes, Value::Array,
// Value::Dict, and Value for any property-list value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// matches() has a case for each enumerator; a new one without a case there would match no value.
enum class XPCArgumentKind { Boolean, Integer, Real, String, Data, Array, Dictionary, Any };

bool matches(XPCArgumentKind kind, const Value& value);
// The same number of values, each of its kind.
bool matches(const std::vector<XPCArgumentKind>& kinds, const Value::Array& values);

// Left undefined, so that a protocol method with an unsupported parameter type, such as float,
// does not compile. The bindings decay types first: const std::string& selects the std::string
// specialization.
template <class T>
struct XPCArgument;

template <>
struct XPCArgument<bool> {
  static constexpr XPCArgumentKind kind = XPCArgumentKind::Boolean;
  static std::optional<bool> from(const Value& value) { return value.boolean(); }
  static Value to(bool value) { return value; }
};

template <>
struct XPCArgument<std::int64_t> {
  static constexpr XPCArgumentKind kind = XPCArgumentKind::Integer;
  static std::optional<std::int64_t> from(const Value& value) { return value.integer(); }
  static Value to(std::int64_t value) { return value; }
};

template <>
struct XPCArgument<double> {
  static constexpr XPCArgumentKind kind = XPCArgumentKind::Real;
  static std::optional<double> from(const Value& value) { return value.real(); }
  static Value to(double value) { return value; }
};

template <>
struct XPCArgument<std::string> {
  static constexpr XPCArgumentKind kind = XPCArgumentKind::String;
  static std::optional<std::string> from(const Value& value) {
    // The string is copied out, so the result does not depend on the Value's lifetime. An empty
    // optional makes the invoker return false without calling the method.
    return value.string() ? std::optional(*value.string()) : std::nullopt;
  }
  static Value to(const std::string& value) { return value; }
};

template <>
struct XPCArgument<Bytes> {
  static constexpr XPCArgumentKind kind = XPCArgumentKind::Data;
  static std::optional<Bytes> from(const Value& value) {
    return value.data() ? std::optional(*value.data()) : std::nullopt;
  }
  static Value to(const Bytes& value) { return value; }
};

template <>
struct XPCArgument<Value::Array> {
  static constexpr XPCArgumentKind kind = XPCArgumentKind::Array;
  static std::optional<Value::Array> from(const Value& value) {
    // Elements are copied as they are; a method that expects certain kinds inside must check them
    // itself.
    return value.array() ? std::optional(*value.array()) : std::nullopt;
  }
  static Value to(const Value::Array& value) { return value; }
};

template <>
struct XPCArgument<Value::Dict> {
  static constexpr XPCArgumentKind kind = XPCArgumentKind::Dictionary;
  static std::optional<Value::Dict> from(const Value& value) {
    return value.dict() ? std::optional(*value.dict()) : std::nullopt;
  }
  static Value to(const Value::Dict& value) { return value; }
};

template <>
struct XPCArgument<Value> {
  static constexpr XPCArgumentKind kind = XPCArgumentKind::Any;
  // Always holds a value, even for null, so only matches() enforces the limits of Any.
  static std::optional<Value> from(const Value& value) { return value; }
  static Value to(const Value& value) { return value; }
};

}  // namespace platform
