/*
 * Reads typed values out of a string-keyed dictionary. Each optional getter looks its key up
 * through stored() and converts what it finds by kind; each getter ending in "Value" calls its
 * optional counterpart and substitutes the fallback for none. The integer getters share one
 * template, in which numbers are clamped to the type's range while texts must parse completely and
 * fit. Nested dictionaries, dates and bytes are accepted only in their own kind. Results are
 * copies, independent of the dictionary.
 */
#include "Sources/QVKit/DictionaryGetters.h"

#include <locale.h>

#include <cstdlib>
#include <limits>

#include "Sources/QVKit/Utf8.h"

namespace QVKit {
namespace {

// The stored value, or null for a missing key and for a stored null alike.
const Value* stored(const Value::Dict& dict, const std::string& key) {
  // The pointer returned aims into the caller's dictionary, so getters use it only within the call
  // and copy out what they return.
  auto found = dict.find(key);
  if (found == dict.end() || found->second.isNull()) return nullptr;
  return &found->second;
}

// The number accessors of the platform's number object, for any width: a Boolean is 0 or 1,
// a Real is cut toward zero, and whatever does not fit stops at the type's ends (NaN at 0).
template <class T>
T numberAs(const Value& number) {
  if (auto boolean = number.boolean()) return static_cast<T>(*boolean);
  if (auto integer = number.integer()) return platform::saturatingCast<T>(*integer);
  if (auto unsignedInteger = number.unsignedInteger()) return platform::saturatingCast<T>(*unsignedInteger);
  // Double comes last because it cannot hold every 64-bit integer: 2^53 + 1 would come back as
  // 2^53. By clamping, 300 read as int8 is 127 and -5 read as uint8 is 0.
  return platform::saturatingCast<T>(number.doubleValue());
}

// The whole text as "+"/"-" and decimal digits, within T's range; a minus sign before zero
// only is allowed for the unsigned types.
template <class T>
std::optional<T> decimalInteger(const std::string& text) {
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
  // Catches both empty text and a lone sign, which would otherwise pass as zero.
  if (at == text.size()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    // No spaces, points or exponents are accepted, so "12 ", "1.0" and "1e3" all give none.
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    auto digit = static_cast<std::uint64_t>(text[at] - '0');
    // Both steps can overflow. For "18446744073709551616", one above the uint64 maximum, the last
    // multiplication still fits at 18446744073709551610 and only adding the 6 overflows.
    if (__builtin_mul_overflow(magnitude, 10u, &magnitude) || __builtin_add_overflow(magnitude, digit, &magnitude))
      return std::nullopt;
  }
  // The magnitude is gathered in 64 bits and narrowed only here, so "300" is valid for int64 but
  // none for uint8.
  if (!negative) return platform::checkedCast<T>(magnitude);
  if (magnitude == 0) return T{0};
  if constexpr (std::is_unsigned_v<T>) {
    return std::nullopt;
  } else {
    // -(2^63) is the one negative value whose magnitude no int64 holds.
    constexpr auto smallestMagnitude = std::uint64_t{1} << 63;
    if (magnitude > smallestMagnitude) return std::nullopt;
    // The minimum is written out because 2^63 does not fit in an int64 and so cannot be cast and
    // then negated. Any smaller magnitude can.
    std::int64_t value = magnitude == smallestMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                        : -static_cast<std::int64_t>(magnitude);
    return platform::checkedCast<T>(value);
  }
}

// Numbers and texts treat the range differently: for int8, the number 300 gives 127 but the text
// "300" gives none. Values of other kinds give none.
template <class T>
std::optional<T> integerGetter(const Value::Dict& dict, const std::string& key) {
  const Value* value = stored(dict, key);
  if (!value) return std::nullopt;
  if (value->isNumber()) return numberAs<T>(*value);
  if (value->string()) return decimalInteger<T>(*value->string());
  return std::nullopt;
}

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Touches A to Z only, so the result does not depend on the process locale and bytes of multi-byte
// characters pass through unchanged.
std::string lowercasedAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::optional<double> floatingLiteral(const std::string& text) {
  // strtod_l would skip leading white space and accept the text, so that case is refused
  // beforehand.
  if (text.empty() || isAsciiSpace(text.front())) return std::nullopt;
  // The fixed "C" locale keeps the point as decimal separator whatever the process locale is:
  // "1.5" parses and "1,5" does not. It is made once and kept.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  char* end = nullptr;
  double value = strtod_l(text.c_str(), &end, cLocale);
  // The parse must end exactly at the end of the text, which refuses "1.5x", trailing spaces and
  // text with a NUL inside. What strtod itself takes is allowed: "0x10" is 16, "inf" is infinity,
  // and "1e999" overflows to infinity rather than giving none.
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// Booleans are written as "1" and "0", which bool_ reads back as the same values.
std::optional<std::string> numberText(const Value& number) {
  if (auto boolean = number.boolean()) return *boolean ? "1" : "0";
  return number.description();
}

}  // namespace

// Empty text is a value, not none, so stringValue returns it instead of the fallback. Bytes count
// as text only when they are valid UTF-8.
std::optional<std::string> string(const Value::Dict& dict, const std::string& key) {
  const Value* value = stored(dict, key);
  if (!value) return std::nullopt;
  if (value->string()) return *value->string();
  if (value->isNumber()) return numberText(*value);
  if (auto bytes = value->data()) {
    std::string text(bytes->begin(), bytes->end());
    if (isValidUtf8(text)) return text;
  }
  return std::nullopt;
}

std::optional<bool> bool_(const Value::Dict& dict, const std::string& key) {
  const Value* value = stored(dict, key);
  if (!value) return std::nullopt;
  if (value->isNumber()) return value->boolValue();
  if (auto text = value->string()) {
    const std::string lower = lowercasedAscii(*text);
    // Any text gives an answer: "YES", "True" and "1" are true, and everything else, such as "no",
    // "2" or empty text, is false. For such texts boolValue therefore never reaches its fallback.
    return *text == "1" || lower == "true" || lower == "yes";
  }
  return std::nullopt;
}

std::optional<std::int64_t> int_(const Value::Dict& dict, const std::string& key) {
  return integerGetter<std::int64_t>(dict, key);
}

std::optional<std::int8_t> int8(const Value::Dict& dict, const std::string& key) {
  return integerGetter<std::int8_t>(dict, key);
}

std::optional<std::uint8_t> uint8(const Value::Dict& dict, const std::string& key) {
  return integerGetter<std::uint8_t>(dict, key);
}

std::optional<std::int64_t> int64(const Value::Dict& dict, const std::string& key) {
  return integerGetter<std::int64_t>(dict, key);
}

std::optional<std::uint64_t> uint64(const Value::Dict& dict, const std::string& key) {
  return integerGetter<std::uint64_t>(dict, key);
}

// More lenient with text than the integer getters: "1e3" is 1000 here and none in int_.
std::optional<double> double_(const Value::Dict& dict, const std::string& key) {
  const Value* value = stored(dict, key);
  if (!value) return std::nullopt;
  if (value->isNumber()) return value->doubleValue();
  if (value->string()) return floatingLiteral(*value->string());
  return std::nullopt;
}

std::optional<Value::Dict> dict(const Value::Dict& dictionary, const std::string& key) {
  const Value* value = stored(dictionary, key);
  if (!value || !value->dict()) return std::nullopt;
  return *value->dict();
}

std::optional<platform::Date> date(const Value::Dict& dict, const std::string& key) {
  const Value* value = stored(dict, key);
  if (!value || !value->date()) return std::nullopt;
  return *value->date();
}

std::optional<platform::Bytes> data(const Value::Dict& dict, const std::string& key) {
  const Value* value = stored(dict, key);
  if (!value || !value->data()) return std::nullopt;
  return *value->data();
}

// The fallback replaces only none, that is, a missing key, a stored null or a value that cannot be
// converted. It is taken by value so that it can be moved into the result without another copy.
std::string stringValue(const Value::Dict& dict, const std::string& key, std::string fallback) {
  return string(dict, key).value_or(std::move(fallback));
}
bool boolValue(const Value::Dict& dict, const std::string& key, bool fallback) {
  return bool_(dict, key).value_or(fallback);
}
// A stored 0 is returned as it is; text such as "abc" gives the fallback.
std::int64_t intValue(const Value::Dict& dict, const std::string& key, std::int64_t fallback) {
  return int_(dict, key).value_or(fallback);
}
std::int8_t int8Value(const Value::Dict& dict, const std::string& key, std::int8_t fallback) {
  return int8(dict, key).value_or(fallback);
}
// An oversized number is clamped and does not trigger the fallback, but an oversized text does:
// 300 gives 255, "300" gives `fallback`.
std::uint8_t uint8Value(const Value::Dict& dict, const std::string& key, std::uint8_t fallback) {
  return uint8(dict, key).value_or(fallback);
}
std::int64_t int64Value(const Value::Dict& dict, const std::string& key, std::int64_t fallback) {
  return int64(dict, key).value_or(fallback);
}
std::uint64_t uint64Value(const Value::Dict& dict, const std::string& key, std::uint64_t fallback) {
  return uint64(dict, key).value_or(fallback);
}
double doubleValue(const Value::Dict& dict, const std::string& key, double fallback) {
  return double_(dict, key).value_or(fallback);
}
// The fallback stands in for the whole dictionary; its entries are not merged into one that is
// present but lacks some keys.
Value::Dict dictValue(const Value::Dict& dictionary, const std::string& key, Value::Dict fallback) {
  return dict(dictionary, key).value_or(std::move(fallback));
}
platform::Date dateValue(const Value::Dict& dict, const std::string& key, platform::Date fallback) {
  return date(dict, key).value_or(fallback);
}
platform::Bytes dataValue(const Value::Dict& dict, const std::string& key, platform::Bytes fallback) {
  return data(dict, key).value_or(std::move(fallback));
}

}  // namespace QVKit
