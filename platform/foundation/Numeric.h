#pragma once
// Conversions that Swift would trap on, made safe: a conversion either fits exactly
// or reports failure, and arithmetic that must not wrap stops at the type's ends.
// Booleans are not numbers here; they are left out on purpose.

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>

namespace platform {

template <class T>
concept CheckedInteger = std::integral<T> && !std::same_as<std::remove_cv_t<T>, bool>;

// None on NaN, infinity or out of range; the value is truncated toward zero first.
template <CheckedInteger To>
std::optional<To> checkedCast(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double truncated = std::trunc(value);
  // Both bounds are powers of two (or zero), so they are exact doubles; the upper one
  // is exclusive, since double(max) rounds up to it for 64-bit types.
  constexpr double lowest = static_cast<double>(std::numeric_limits<To>::min());
  constexpr double pastHighest = static_cast<double>(std::numeric_limits<To>::max() / 2 + 1) * 2.0;
  if (truncated < lowest || truncated >= pastHighest) return std::nullopt;
  return static_cast<To>(truncated);
}

// None when the value does not fit.
template <CheckedInteger To, CheckedInteger From>
std::optional<To> checkedCast(From value) {
  To result;
  if (__builtin_add_overflow(value, From{0}, &result)) return std::nullopt;
  return result;
}

// As checkedCast, but out-of-range values stop at the nearest end and NaN gives 0.
template <CheckedInteger To>
To saturatingCast(double value) {
  if (auto exact = checkedCast<To>(value)) return *exact;
  if (std::isnan(value)) return 0;
  return value < 0 ? std::numeric_limits<To>::min() : std::numeric_limits<To>::max();
}

template <CheckedInteger To, CheckedInteger From>
To saturatingCast(From value) {
  if (auto exact = checkedCast<To>(value)) return *exact;
  if constexpr (std::is_signed_v<From>) {
    if (value < 0) return std::numeric_limits<To>::min();
  }
  return std::numeric_limits<To>::max();
}

template <CheckedInteger T>
T saturatingAdd(T a, T b) {
  T result;
  if (!__builtin_add_overflow(a, b, &result)) return result;
  if constexpr (std::is_signed_v<T>) {
    if (b < 0) return std::numeric_limits<T>::min();
  }
  return std::numeric_limits<T>::max();
}

template <CheckedInteger T>
T saturatingSub(T a, T b) {
  T result;
  if (!__builtin_sub_overflow(a, b, &result)) return result;
  if constexpr (std::is_signed_v<T>) {
    if (b < 0) return std::numeric_limits<T>::max();
  }
  return std::numeric_limits<T>::min();
}

template <CheckedInteger T>
T saturatingMul(T a, T b) {
  T result;
  if (!__builtin_mul_overflow(a, b, &result)) return result;
  if constexpr (std::is_signed_v<T>) {
    if ((a < 0) != (b < 0)) return std::numeric_limits<T>::min();
  }
  return std::numeric_limits<T>::max();
}

// abs(min) has no value of the type; it gives max.
template <CheckedInteger T>
  requires std::is_signed_v<T>
T saturatingAbs(T a) {
  if (a == std::numeric_limits<T>::min()) return std::numeric_limits<T>::max();
  return a < 0 ? static_cast<T>(-a) : a;
}

// None on overflow.
template <CheckedInteger T>
std::optional<T> checkedMul(T a, T b) {
  T result;
  if (__builtin_mul_overflow(a, b, &result)) return std::nullopt;
  return result;
}

}  // namespace platform
