/*
 * Turns the bytes of a strings file into a dictionary of texts. The bytes first become UTF-8, then
 * their opening characters decide between the property list parser and TextReader, a single
 * forward pass over the old-style form. Both ways are all or nothing: one malformed entry or one
 * value that is not a text gives no dictionary at all.
 */
#include "platform/foundation/StringsFile.h"

#include "platform/foundation/FileDescriptorIO.h"
#include "platform/foundation/PropertyList.h"

namespace platform::StringsFile {
namespace {

// The lead byte tells the length and each further byte carries six bits: U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 with a byte-order mark becomes UTF-8; anything else is taken as UTF-8 already.
std::optional<std::string> utf8Text(const Bytes& bytes) {
  bool little = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  bool big = bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
  if (!little && !big) {
    // The UTF-8 mark is dropped, since it would otherwise hide a "<?xml" opening from parse() and
    // is no character that token() accepts.
    size_t start = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  }
  // An even size also guarantees that unit() finds its second byte at each step of the loop.
  if (bytes.size() % 2 != 0) return std::nullopt;
  auto unit = [&](size_t at) -> char16_t {
    return little ? static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8))
                  : static_cast<char16_t>((bytes[at] << 8) | bytes[at + 1]);
  };
  std::string out;
  for (size_t at = 2; at < bytes.size(); at += 2) {
    char32_t code = unit(at);
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (at + 2 >= bytes.size()) return std::nullopt;
      char32_t low = unit(at + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Each surrogate gives ten bits: D83D DE00 is 0x10000 + 0xF400 + 0x200, which is U+1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return std::nullopt;
    }
    appendUtf8(out, code);
  }
  return out;
}

// The old-style text form: entries `key = value;` or `key;` (the key is its own value), each
// key and value a quoted text or a bare word, with C and C++ comments between.
class TextReader {
 public:
  explicit TextReader(std::string_view text) : text_(text) {}

  // Reads to the end of the text; an empty or comment-only text gives an empty dictionary, and a
  // repeated key keeps its last value.
  std::optional<Value::Dict> entries() {
    Value::Dict dict;
    for (skipBlanks(); position_ < text_.size(); skipBlanks()) {
      auto key = token();
      skipBlanks();
      if (!key) return std::nullopt;
      std::string value = *key;
      if (consume('=')) {
        skipBlanks();
        auto given = token();
        if (!given) return std::nullopt;
        value = std::move(*given);
        skipBlanks();
      }
      // The semicolon is required after the last entry too.
      if (!consume(';')) return std::nullopt;
      dict[*key] = Value(std::move(value));
    }
    return dict;
  }

 private:
  // "/" belongs to words, so "a//b" is one bare word; a comment is recognised only where
  // skipBlanks() runs, between tokens.
  static bool isWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '$' || c == ':' || c == '/' || c == '-';
  }

  bool consume(char expected) {
    if (position_ >= text_.size() || text_[position_] != expected) return false;
    ++position_;
    return true;
  }

  void skipBlanks() {
    while (position_ < text_.size()) {
      char c = text_[position_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++position_;
      } else if (text_.substr(position_, 2) == "//") {
        size_t end = text_.find('\n', position_);
        // The newline itself is left for the next turn, which skips it as a blank.
        position_ = end == std::string_view::npos ? text_.size() : end;
      } else if (text_.substr(position_, 2) == "/*") {
        size_t end = text_.find("*/", position_ + 2);
        position_ = end == std::string_view::npos ? text_.size() : end + 2;
      } else {
        return;
      }
    }
  }

  std::optional<std::string> token() {
    if (consume('"')) return quoted();
    size_t start = position_;
    while (position_ < text_.size() && isWordCharacter(text_[position_])) ++position_;
    // A bare word needs at least one character; an empty text has to be written as "".
    if (position_ == start) return std::nullopt;
    return std::string(text_.substr(start, position_ - start));
  }

  // Expects the opening quote to be consumed already. Line breaks inside the quotes are kept as
  // they are, and a text that ends before the closing quote is malformed.
  std::optional<std::string> quoted() {
    std::string out;
    while (position_ < text_.size()) {
      char c = text_[position_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (position_ >= text_.size()) return std::nullopt;
      char escaped = text_[position_++];
      switch (escaped) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'U': {
          // Exactly four digits belong to the escape: \U00412 is "A" followed by "2".
          auto code = hexDigits(4);
          if (!code) return std::nullopt;
          appendUtf8(out, *code);
          break;
        }
        // Any other escaped character stands for itself, which covers \" and \\.
        default: out += escaped;
      }
    }
    return std::nullopt;
  }

  std::optional<char32_t> hexDigits(size_t count) {
    // Checked once for all the digits, so the loop can read without testing the end.
    if (position_ + count > text_.size()) return std::nullopt;
    char32_t code = 0;
    for (size_t index = 0; index < count; ++index) {
      char c = text_[position_++];
      int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return std::nullopt;
      code = code * 16 + static_cast<char32_t>(digit);
    }
    return code;
  }

  // Only a view: the text must outlive the reader, as the local string in parse() does. Results
  // are copied out of it.
  std::string_view text_;
  size_t position_ = 0;
};

std::optional<Value::Dict> textsOnly(const Value& plist) {
  const Value::Dict* dict = plist.dict();
  if (!dict) return std::nullopt;
  for (const auto& [key, value] : *dict)
    if (!value.string()) return std::nullopt;
  return *dict;
}

}  // namespace

std::optional<Value::Dict> parse(const Bytes& bytes) {
  auto text = utf8Text(bytes);
  if (!text) return std::nullopt;
  // The match is at the very first character, so a property list with blanks before it goes to
  // TextReader. Binary data has no byte-order mark in front and reaches this test unchanged.
  if (text->starts_with("bplist") || text->starts_with("<?xml") || text->starts_with("<plist")) {
    auto plist = PropertyList::parse(std::string_view(*text));
    return plist ? textsOnly(*plist) : std::nullopt;
  }
  return TextReader(*text).entries();
}

std::optional<Value::Dict> readFile(const std::string& hostPath, std::size_t maxSize) {
  auto bytes = readRegularFile(hostPath, maxSize);
  if (!bytes) return std::nullopt;
  return parse(*bytes);
}

}  // namespace platform::StringsFile
