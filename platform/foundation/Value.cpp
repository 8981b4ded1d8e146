#include "platform/foundation/Value.h"

#include "platform/foundation/Numeric.h"
#include "platform/foundation/Object.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <utility>

namespace platform {

static_assert(std::is_nothrow_move_constructible_v<Value> && std::is_nothrow_move_assignable_v<Value>);

namespace {

// ---- Numbers ----

// Visits the number a value holds, a Boolean as the integer 0 or 1; `otherwise` for
// anything that is not a number.
template <class Result, class Read>
Result readNumber(const Value& value, Read read, Result otherwise) {
  if (auto boolean = value.boolean()) return read(std::int64_t{*boolean});
  if (auto integer = value.integer()) return read(*integer);
  if (auto integer = value.unsignedInteger()) return read(*integer);
  if (auto real = value.real()) return read(*real);
  return otherwise;
}

using ExactInteger = std::variant<std::int64_t, std::uint64_t>;

// Boolean, Integer or Unsigned, without loss.
ExactInteger exactInteger(const Value& value) {
  if (auto integer = value.unsignedInteger()) return *integer;
  return value.longLongValue();
}

bool realEquals(double real, ExactInteger integer) {
  if (std::trunc(real) != real) return false;  // a fraction, or NaN
  return std::visit(
      [real](auto exact) {
        auto converted = checkedCast<decltype(exact)>(real);
        return converted && *converted == exact;
      },
      integer);
}

bool numbersEqual(const Value& a, const Value& b) {
  auto realA = a.real();
  auto realB = b.real();
  if (realA && realB) return *realA == *realB || (std::isnan(*realA) && std::isnan(*realB));
  if (realA) return realEquals(*realA, exactInteger(b));
  if (realB) return realEquals(*realB, exactInteger(a));
  return std::visit([](auto x, auto y) { return std::cmp_equal(x, y); }, exactInteger(a), exactInteger(b));
}

// ---- Descriptions ----
//
// Leaves:
// - null "<null>"; Boolean "1" / "0"; integers in decimal.
// - Real: the fewest significant digits (at most 17) that read back as the same
//   double, in fixed notation unless the decimal exponent is below -4 or 17 and up, as
//   printf's %.17g decides: 1.0 "1", 0.1 "0.1", 1e20 "1e+20", NaN "nan".
// - text as it is; data "{length = N, bytes = 0x0102...}" with every byte up to 32
//   bytes, else the first 24, " ... " and the last 8; a date in UTC as
//   "2001-01-01 00:00:00 +0000" (a date outside the calendar shows its seconds).
// Containers, in the old-style property-list form: "(\n    1,\n    2\n)" and
// "{\n    a = 1;\n    b = x;\n}", keys in byte order, every level indented by four more
// spaces. As in Foundation, a nested container's first line carries its own
// indentation, which lands after the parent's ("a =     (").
// Inside a container a leaf or key is quoted (with \" \\ \n \t escaped) unless it is
// ASCII letters and digits only, so "0.1", "-1", dates, "<null>" and texts with
// spaces come out quoted; data is not quoted. Non-ASCII text stays UTF-8.

constexpr std::size_t bytesShownInFull = 32;
constexpr std::size_t leadingBytesShown = 24;
constexpr std::size_t trailingBytesShown = 8;

std::string describeReal(double real) {
  if (std::isnan(real)) return "nan";
  if (std::isinf(real)) return real > 0 ? "inf" : "-inf";
  constexpr int mostDigits = 17;  // enough for every double to read back exactly
  char buffer[64];
  auto scientific = [&](int digits) {
    return std::to_chars(buffer, buffer + sizeof buffer, real, std::chars_format::scientific, digits - 1).ptr;
  };
  auto readsBack = [&](const char* end) {
    double readBack = 0;
    std::from_chars(buffer, end, readBack);
    return readBack == real;
  };
  int digits = 1;
  char* end = scientific(digits);
  while (digits < mostDigits && !readsBack(end)) end = scientific(++digits);

  const char* exponentText = std::find(buffer, end, 'e') + 1;
  if (*exponentText == '+') ++exponentText;
  int exponent = 0;
  std::from_chars(exponentText, end, exponent);
  if (exponent < -4 || exponent >= mostDigits) return std::string(buffer, end);
  int decimals = std::max(0, digits - 1 - exponent);
  end = std::to_chars(buffer, buffer + sizeof buffer, real, std::chars_format::fixed, decimals).ptr;
  return std::string(buffer, end);
}

void appendHex(std::string& out, Bytes::const_iterator first, Bytes::const_iterator last) {
  static constexpr char digits[] = "0123456789abcdef";
  for (; first != last; ++first) {
    out += digits[*first >> 4];
    out += digits[*first & 0x0f];
  }
}

std::string describeBytes(const Bytes& bytes) {
  std::string out = "{length = " + std::to_string(bytes.size()) + ", bytes = 0x";
  if (bytes.size() <= bytesShownInFull) {
    appendHex(out, bytes.begin(), bytes.end());
  } else {
    appendHex(out, bytes.begin(), bytes.begin() + leadingBytesShown);
    out += " ... ";
    appendHex(out, bytes.end() - trailingBytesShown, bytes.end());
  }
  return out + "}";
}

std::string describeDate(Date date) {
  auto seconds = checkedCast<std::time_t>(std::floor(date.unixTime()));
  std::tm utc{};
  if (!seconds || !gmtime_r(&*seconds, &utc)) return describeReal(date.timeIntervalSinceReferenceDate);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d +0000", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string describeLeaf(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null: return "<null>";
    case Value::Kind::Boolean: return *value.boolean() ? "1" : "0";
    case Value::Kind::Integer: return std::to_string(*value.integer());
    case Value::Kind::Unsigned: return std::to_string(*value.unsignedInteger());
    case Value::Kind::Real: return describeReal(*value.real());
    case Value::Kind::String: return *value.string();
    case Value::Kind::Data: return describeBytes(*value.data());
    case Value::Kind::Date: return describeDate(*value.date());
    case Value::Kind::Object: return value.object()->description();
    case Value::Kind::Array:
    case Value::Kind::Dictionary: break;
  }
  return {};
}

bool isPlainWord(std::string_view text) {
  auto isAsciiAlphanumeric = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  return !text.empty() && std::all_of(text.begin(), text.end(), isAsciiAlphanumeric);
}

std::string quotedIfNeeded(std::string_view text) {
  if (isPlainWord(text)) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

std::string indentation(std::size_t level) { return std::string(4 * level, ' '); }

void appendDescription(std::string& out, const Value& value, std::size_t level);

void appendElement(std::string& out, const Value& element, std::size_t level) {
  if (element.array() || element.dict()) {
    appendDescription(out, element, level);
  } else if (element.data()) {
    out += describeLeaf(element);
  } else {
    out += quotedIfNeeded(describeLeaf(element));
  }
}

void appendDescription(std::string& out, const Value& value, std::size_t level) {
  if (auto array = value.array()) {
    out += indentation(level) + "(\n";
    for (std::size_t index = 0; index < array->size(); ++index) {
      out += indentation(level + 1);
      appendElement(out, (*array)[index], level + 1);
      out += index + 1 < array->size() ? ",\n" : "\n";
    }
    out += indentation(level) + ")";
  } else if (auto dict = value.dict()) {
    out += indentation(level) + "{\n";
    for (const auto& [key, element] : *dict) {
      out += indentation(level + 1) + quotedIfNeeded(key) + " = ";
      appendElement(out, element, level + 1);
      out += ";\n";
    }
    out += indentation(level) + "}";
  } else {
    out += describeLeaf(value);
  }
}

}  // namespace

Value::Value(const char* text) {
  if (text) storage_ = std::string(text);
}

Value::Value(std::shared_ptr<Object> object) noexcept {
  if (object) storage_ = std::move(object);
}

bool Value::isNumber() const noexcept {
  auto which = kind();
  return which == Kind::Boolean || which == Kind::Integer || which == Kind::Unsigned || which == Kind::Real;
}

std::shared_ptr<Object> Value::object() const {
  auto object = std::get_if<std::shared_ptr<Object>>(&storage_);
  return object ? *object : nullptr;
}

double Value::doubleValue() const {
  return readNumber(*this, [](auto number) { return static_cast<double>(number); }, 0.0);
}

std::int64_t Value::longLongValue() const {
  return readNumber(*this, [](auto number) { return saturatingCast<std::int64_t>(number); }, std::int64_t{0});
}

std::uint64_t Value::unsignedValue() const {
  return readNumber(*this, [](auto number) { return saturatingCast<std::uint64_t>(number); }, std::uint64_t{0});
}

bool Value::boolValue() const {
  return readNumber(*this, [](auto number) { return number != 0 && !std::isnan(static_cast<double>(number)); }, false);
}

const Value* Value::find(const std::string& key) const {
  auto entries = dict();
  if (!entries) return nullptr;
  auto found = entries->find(key);
  return found == entries->end() ? nullptr : &found->second;
}

Value* Value::find(const std::string& key) {
  return const_cast<Value*>(std::as_const(*this).find(key));
}

bool operator==(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) return numbersEqual(a, b);
  if (a.kind() != b.kind()) return false;
  if (a.kind() == Value::Kind::Object) return a.object()->isEqual(*b.object());
  return a.storage_ == b.storage_;
}

namespace {

bool identicalWithin(const Value& a, const Value& b, std::size_t depth);

bool identicalWithin(const Value::Dict& a, const Value::Dict& b, std::size_t depth) {
  return std::ranges::equal(a, b, [depth](const auto& x, const auto& y) {
    return x.first == y.first && identicalWithin(x.second, y.second, depth);
  });
}

// Deeper than any reader or writer accepts counts as different, so nothing recurses without end.
bool identicalWithin(const Value& a, const Value& b, std::size_t depth) {
  if (a.kind() != b.kind() || depth > Value::maxNestingDepth) return false;
  switch (a.kind()) {
    case Value::Kind::Real:
      return std::bit_cast<std::uint64_t>(*a.real()) == std::bit_cast<std::uint64_t>(*b.real());
    case Value::Kind::Array:
      return std::ranges::equal(*a.array(), *b.array(),
                                [depth](const Value& x, const Value& y) { return identicalWithin(x, y, depth + 1); });
    case Value::Kind::Dictionary:
      return identicalWithin(*a.dict(), *b.dict(), depth + 1);
    case Value::Kind::Object:
      return a.object() == b.object();
    default:
      return a == b;
  }
}

}  // namespace

bool identical(const Value& a, const Value& b) { return identicalWithin(a, b, 0); }

bool identical(const Value::Dict& a, const Value::Dict& b) { return identicalWithin(a, b, 1); }

std::string Value::description() const {
  std::string out;
  appendDescription(out, *this, 0);
  return out;
}

std::ostream& operator<<(std::ostream& stream, const Value& value) { return stream << value.description(); }

}  // namespace platform
