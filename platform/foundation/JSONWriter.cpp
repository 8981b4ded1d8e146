/*
 * Checks and writes a Value in a single recursive walk that appends to one string. Leaves are
 * written on the spot, while arrays and dictionaries call back into write for their entries, one
 * level deeper. The first thing JSON cannot hold ends the walk with an Error, which is passed up
 * unchanged, and the text gathered so far is dropped. The validity check is the same walk with its
 * text thrown away, so the two cannot disagree about what is allowed.
 */
#include "platform/foundation/JSONWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform::JSONWriter {
namespace {

// ---- UTF-8 ----

// The code points of well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF); none for anything else.
std::optional<std::u32string> decodeUtf8(const std::string& text) {
  std::u32string decoded;
  for (std::size_t index = 0; index < text.size();) {
    const auto lead = static_cast<unsigned char>(text[index]);
    if (lead < 0x80) {
      decoded.push_back(lead);
      ++index;
      continue;
    }
    std::size_t length;
    // The smallest code point that needs this many bytes; a decoded value below it is an overlong
    // form. C0 80 decodes to 0, which is under 0x80, and is refused.
    char32_t codePoint, lowest;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, codePoint = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, codePoint = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, codePoint = lead & 0x07, lowest = 0x10000;
    } else {
      // A continuation byte (0x80 to 0xBF) in the lead position ends up here, as does 0xF8 and
      // above.
      return std::nullopt;
    }
    // Text cut off in the middle of a sequence is refused before the loop below could read past
    // its end.
    if (index + length > text.size()) return std::nullopt;
    for (std::size_t next = 1; next < length; ++next) {
      const auto continuation = static_cast<unsigned char>(text[index + next]);
      if ((continuation & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: C3 A9 starts with 3, and (3 << 6) | 0x29 gives
      // U+00E9.
      codePoint = (codePoint << 6) | (continuation & 0x3F);
    }
    if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return std::nullopt;
    decoded.push_back(codePoint);
    index += length;
  }
  return decoded;
}

bool isWellFormed(const std::string& text) { return decodeUtf8(text).has_value(); }

// The UTF-16 code units of the text, used to order keys. Ill-formed text yields no units, so
// callers check it first if the difference matters.
std::u16string utf16(const std::string& text) {
  std::u16string units;
  for (char32_t codePoint : decodeUtf8(text).value_or(std::u32string{})) {
    if (codePoint < 0x10000) {
      units.push_back(static_cast<char16_t>(codePoint));
    } else {
      // Past U+FFFF a code point becomes a surrogate pair: U+1F600 leaves 0xF600, whose upper ten
      // bits give D83D and lower ten DE00.
      codePoint -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    }
  }
  return units;
}

// ---- Leaves ----

void appendEscaped(std::string& out, const std::string& text) {
  out += '"';
  // Goes byte by byte, which is enough for UTF-8: the bytes of a longer sequence are all 0x80 or
  // above and match none of the cases.
  for (char character : text) {
    switch (character) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '/':
        out += "\\/";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The cast matters where char is signed: without it, bytes from 0x80 up would be negative
        // and be escaped as control characters.
        if (static_cast<unsigned char>(character) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(character));
          out += escape;
        } else {
          out += character;
        }
    }
  }
  out += '"';
}

constexpr double integerLimit = 9007199254740992.0;  // 2^53: every whole double below is exact

// Expects a finite number. Infinity and NaN have no exponent part to split off below, so write
// turns them away before calling this.
std::string realText(double real) {
  if (std::trunc(real) == real && std::fabs(real) < integerLimit) return std::to_string(static_cast<long long>(real));
  // The shortest digits that read back as the same double, as d.ddde±x.
  char buffer[64];
  // Only the digits and the exponent are taken from this text; the layout is made below. 123.456
  // arrives as 1.23456e+02 and is split into the digits 123456 and the exponent 2.
  auto written = std::to_chars(buffer, buffer + sizeof buffer, real, std::chars_format::scientific);
  std::string scientific(buffer, written.ptr);
  const std::size_t e = scientific.find('e');
  std::string mantissa = scientific.substr(0, e);
  const int exponent = std::stoi(scientific.substr(e + 1));
  const bool negative = mantissa.front() == '-';
  if (negative) mantissa.erase(0, 1);
  std::string digits;
  for (char character : mantissa)
    if (character != '.') digits += character;

  std::string text = negative ? "-" : "";
  // Exponent form puts the point after the first digit and gives the exponent a sign and at least
  // two digits: digits 15 with exponent -7 become 1.5e-07, and a lone digit gets no point, as in
  // 1e+20.
  if (exponent < -4 || exponent >= 16) {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + exponentText;
  }
  // 0.00012 has digits 12 and exponent -4, so three zeros go between the point and the digits.
  if (exponent < 0) return text + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
  // Whole numbers from 2^53 up to 1e16 end here: 9.1e15 has digits 91 and needs 16 places, so 14
  // zeros are added. With more digits than places the point goes in between, 123456 with three
  // places giving 123.456.
  if (digits.size() <= integerDigits) return text + digits + std::string(integerDigits - digits.size(), '0');
  return text + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

// ---- Containers ----

class Writer {
 public:
  explicit Writer(WritingOptions options) : options_(options) {}

  // Appends the value to out_, or returns why it cannot be written; out_ may then hold half a text
  // and must not be used. The depth is the number of containers around the value, 0 at the top,
  // and containers pass on their own level, one more.
  std::optional<Error> write(const Value& value, std::size_t depth) {
    switch (value.kind()) {
      case Value::Kind::Null:
        out_ += "null";
        return std::nullopt;
      case Value::Kind::Boolean:
        out_ += *value.boolean() ? "true" : "false";
        return std::nullopt;
      case Value::Kind::Integer:
        out_ += std::to_string(*value.integer());
        return std::nullopt;
      case Value::Kind::Unsigned:
        out_ += std::to_string(*value.unsignedInteger());
        return std::nullopt;
      case Value::Kind::Real:
        if (!std::isfinite(*value.real()))
          return Error{"Invalid number value (" + realName(*value.real()) + ") in JSON write"};
        out_ += realText(*value.real());
        return std::nullopt;
      case Value::Kind::String:
        // Checked before anything is appended, because appendEscaped copies bytes of 0x80 and
        // above as they are.
        if (!isWellFormed(*value.string())) return Error{"Invalid UTF-8 text in JSON write"};
        appendEscaped(out_, *value.string());
        return std::nullopt;
      case Value::Kind::Array:
        return writeArray(*value.array(), depth + 1);
      case Value::Kind::Dictionary:
        return writeDictionary(*value.dict(), depth + 1);
      case Value::Kind::Data:
        return Error{"Invalid type in JSON write (Data)"};
      case Value::Kind::Date:
        return Error{"Invalid type in JSON write (Date)"};
      case Value::Kind::Object:
        return Error{"Invalid type in JSON write (" + value.object()->className() + ")"};
    }
    return Error{"Invalid type in JSON write"};
  }

  std::string take() { return std::move(out_); }

 private:
  static std::string realName(double real) { return std::isnan(real) ? "NaN" : real < 0 ? "-inf" : "inf"; }

  std::optional<Error> writeArray(const Value::Array& array, std::size_t depth) {
    // The top container has depth 1, so maxNestingDepth levels are written and one more fails.
    // This also bounds the recursion between write and the container functions.
    if (depth > Value::maxNestingDepth) return tooDeep();
    out_ += '[';
    for (std::size_t index = 0; index < array.size(); ++index) {
      startEntry(index, depth);
      if (auto error = write(array[index], depth)) return error;
    }
    endContainer(array.empty(), depth);
    out_ += ']';
    return std::nullopt;
  }

  std::optional<Error> writeDictionary(const Value::Dict& dict, std::size_t depth) {
    if (depth > Value::maxNestingDepth) return tooDeep();
    // Pointers to the entries, so that they can be sorted without copying the values; the
    // dictionary must stay unchanged until they are written.
    std::vector<const Value::Dict::value_type*> entries;
    for (const auto& entry : dict) {
      if (!isWellFormed(entry.first)) return Error{"Invalid UTF-8 key in JSON write"};
      entries.push_back(&entry);
    }
    // UTF-16 order differs from byte order past U+FFFF: U+1F600 starts with the unit D83D and
    // sorts before U+FF61, though its UTF-8 bytes are the larger. The keys were found well-formed
    // above, so none is compared as empty text by mistake.
    if (options_.sortedKeys)
      std::stable_sort(entries.begin(), entries.end(),
                       [](const auto* a, const auto* b) { return utf16(a->first) < utf16(b->first); });
    out_ += '{';
    for (std::size_t index = 0; index < entries.size(); ++index) {
      startEntry(index, depth);
      appendEscaped(out_, entries[index]->first);
      out_ += options_.prettyPrinted ? " : " : ":";
      if (auto error = write(entries[index]->second, depth)) return error;
    }
    endContainer(entries.empty(), depth);
    out_ += '}';
    return std::nullopt;
  }

  // Puts the separator before an entry instead of after it, so the last entry leaves no trailing
  // comma.
  void startEntry(std::size_t index, std::size_t depth) {
    if (index > 0) out_ += ',';
    if (!options_.prettyPrinted) return;
    out_ += '\n';
    indent(depth);
  }

  // An empty container keeps an empty line between its brackets, as the platform writes it.
  void endContainer(bool empty, std::size_t depth) {
    if (!options_.prettyPrinted) return;
    // An entry's line break comes from startEntry, which never ran for an empty container; hence
    // the second one here.
    out_ += empty ? "\n\n" : "\n";
    // The closing bracket lines up with the line that opened the container. Depth is at least 1
    // here, so the subtraction cannot wrap around.
    indent(depth - 1);
  }

  void indent(std::size_t depth) { out_.append(2 * depth, ' '); }

  static Error tooDeep() {
    return Error{"JSON write nested deeper than " + std::to_string(Value::maxNestingDepth) + " levels"};
  }

  WritingOptions options_;
  std::string out_;
};

bool isContainer(const Value& value) { return value.array() != nullptr || value.dict() != nullptr; }

}  // namespace

// Costs as much as writing the text. The container test comes first because the Writer itself
// accepts a bare scalar.
bool isValidJSONObject(const Value& value) { return isContainer(value) && !Writer({}).write(value, 0).has_value(); }

std::variant<std::string, Error> write(const Value& value, WritingOptions options) {
  if (!isContainer(value)) return Error{"Invalid top-level type in JSON write"};
  Writer writer(options);
  if (auto error = writer.write(value, 0)) return *error;
  return writer.take();
}

}  // namespace platform::JSONWriter
