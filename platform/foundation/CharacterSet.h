#pragma once
// CharacterSet: a set of Unicode scalars, as Foundation's (ICU sets underneath).

#include <memory>
#include <string_view>

namespace platform {

class CharacterSet {
 public:
  // The Unicode space separators (Zs) and the tab; no line breaks.
  static CharacterSet whitespaces();
  // The Unicode separators (Z*), the tab, U+000A to U+000D and U+0085.
  static CharacterSet whitespacesAndNewlines();
  // U+000A to U+000D, U+0085, U+2028 and U+2029.
  static CharacterSet newlines();
  // The Unicode decimal digits (Nd).
  static CharacterSet decimalDigits();
  // Letters, marks and numbers (L*, M*, N*).
  static CharacterSet alphanumerics();
  // Punctuation (P*).
  static CharacterSet punctuationCharacters();
  // Symbols (S*).
  static CharacterSet symbols();
  // Every scalar of the UTF-8 text.
  static CharacterSet charactersIn(std::string_view utf8);

  bool contains(char32_t scalar) const;
  CharacterSet inverted() const;
  CharacterSet unioned(const CharacterSet& other) const;

 private:
  struct Set;
  explicit CharacterSet(std::shared_ptr<const Set> set) : set_(std::move(set)) {}
  static CharacterSet fromPattern(const char* pattern);
  // A changeable copy of this set's scalars.
  std::shared_ptr<Set> thawedCopy() const;

  std::shared_ptr<const Set> set_;
};

}  // namespace platform
