// URL's text form: reading a URL from text and writing one out.

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/foundation/URL.h"  // declares what this file defines

namespace platform {
namespace {

// Plain ASCII ranges, so that the process's locale cannot let other letters into a URL.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelimiter(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }
// What a path segment may hold besides percent escapes (pchar).
bool isPathCharacter(char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@'; }

// The character must be a hex digit already; anything else falls through to the last line and
// gives a meaningless number.
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// A letter, then letters, digits, "+", "-" or ".".
bool isScheme(std::string_view text) {
  if (text.empty() || !isAlpha(text.front())) return false;
  for (char c : text)
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// Every character allowed by `allowed`, every "%" followed by two hex digits.
template <class Allowed>
bool isWellFormed(std::string_view part, Allowed allowed) {
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '%') {
      // Both digits must lie inside the part: "%4" has size 2, and 0 + 2 >= 2 refuses it before
      // the missing digit is read.
      if (i + 2 >= part.size() || !isHexDigit(part[i + 1]) || !isHexDigit(part[i + 2])) return false;
      i += 2;
    } else if (!allowed(part[i])) {
      return false;
    }
  }
  return true;
}

// Brackets enclose an IPv6 address, as in "[::1]".
bool isAuthorityCharacter(char c) { return isPathCharacter(c) || c == '[' || c == ']'; }
bool isPathOrQueryCharacter(char c) { return isPathCharacter(c) || c == '/' || c == '?'; }

// Only after isWellFormed(): every "%" has its two hex digits.
std::string percentDecoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// Works byte by byte, so a UTF-8 "é" becomes "%C3%A9". A "%" in the path is escaped too, as "%25",
// so that decoding gives the same path back.
std::string percentEncodedPath(std::string_view path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : path) {
    if (isPathCharacter(c) || c == '/') {
      encoded += c;
    } else {
      auto byte = static_cast<unsigned char>(c);
      encoded += '%';
      encoded += hex[byte >> 4];
      encoded += hex[byte & 0xF];
    }
  }
  return encoded;
}

struct Parts {
  std::optional<std::string> scheme;
  // A view into the text given to parse, still percent-encoded; that text must outlive it.
  std::string_view path;
};

// Splits a URI reference (RFC 3986, section 4.1) and checks each part.
std::optional<Parts> parse(std::string_view text) {
  Parts parts;
  // Whichever delimiter comes first decides. In "a/b:c" the slash does, so the colon is part of
  // the path, while "1a:b" is refused because a scheme cannot start with a digit.
  size_t schemeEnd = text.find_first_of(":/?#");
  if (schemeEnd != std::string_view::npos && text[schemeEnd] == ':') {
    // A first segment with a colon must be a scheme; a relative reference cannot have one there.
    if (!isScheme(text.substr(0, schemeEnd))) return std::nullopt;
    parts.scheme = std::string(text.substr(0, schemeEnd));
    text.remove_prefix(schemeEnd + 1);
  }
  // The fragment comes off before the query is looked for, since it may contain "?" itself. "#" is
  // not an allowed character in it, so a second one makes the text invalid.
  size_t fragmentStart = text.find('#');
  if (fragmentStart != std::string_view::npos) {
    if (!isWellFormed(text.substr(fragmentStart + 1), isPathOrQueryCharacter)) return std::nullopt;
    text = text.substr(0, fragmentStart);
  }
  if (text.starts_with("//")) {
    size_t authorityEnd = text.find_first_of("/?", 2);
    if (authorityEnd == std::string_view::npos) authorityEnd = text.size();
    if (!isWellFormed(text.substr(2, authorityEnd - 2), isAuthorityCharacter)) return std::nullopt;
    text.remove_prefix(authorityEnd);
  }
  if (!isWellFormed(text, isPathOrQueryCharacter)) return std::nullopt;
  // Without a "?" find gives npos, and substr then takes the whole rest.
  parts.path = text.substr(0, text.find('?'));
  return parts;
}

}  // namespace

std::optional<URL> URL::fromString(const std::string& text) {
  if (text.empty()) return std::nullopt;
  auto parts = parse(text);
  if (!parts) return std::nullopt;
  std::string path = percentDecoded(parts->path);
  // Must be read before the slashes are removed: "/A%20B/" becomes the path "/A B" with the
  // directory flag set.
  bool isDirectory = path.ends_with('/');
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  URL url(std::move(path), isDirectory);
  // This also replaces the default "file" with none for a relative reference.
  url.scheme_ = std::move(parts->scheme);
  url.text_ = text;
  return url;
}

std::string URL::absoluteString() const {
  // Text that was read comes back unchanged, with its query, fragment and escapes, which the path
  // does not hold.
  if (text_) return *text_;
  // The path "/" ends in a slash already, so a second one is not added.
  bool slashAtEnd = isDirectory_ && path_ != "/";
  return "file://" + percentEncodedPath(path_) + (slashAtEnd ? "/" : "");
}

bool URL::isFileURL() const {
  // tolower is defined for unsigned char values and EOF, so a negative char must be converted
  // first.
  auto sameLetter = [](char c, char lower) { return std::tolower(static_cast<unsigned char>(c)) == lower; };
  return scheme_ && std::ranges::equal(*scheme_, std::string_view("file"), sameLetter);
}

}  // namespace platform
