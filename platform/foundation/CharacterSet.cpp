/*
 * Wraps ICU sets of code points as immutable, shared values. A Set is filled, frozen and only then
 * given to the private constructor, so copies of a CharacterSet can share it and contains() needs
 * no lock. inverted() and unioned() leave their operands alone: they change a thawed copy and
 * freeze that.
 */
#include "platform/foundation/CharacterSet.h"

#include <unicode/uniset.h>
#include <unicode/unistr.h>

namespace platform {

struct CharacterSet::Set {
  icu::UnicodeSet scalars;
};

CharacterSet CharacterSet::fromPattern(const char* pattern) {
  UErrorCode status = U_ZERO_ERROR;
  auto set = std::make_shared<Set>(Set{icu::UnicodeSet(icu::UnicodeString(pattern, -1, US_INV), status)});
  // The patterns are this file's own; a failure would leave an empty set rather than a broken one.
  if (U_FAILURE(status)) set->scalars.clear();
  set->scalars.freeze();
  return CharacterSet(std::move(set));
}

CharacterSet CharacterSet::whitespaces() {
  // Built on the first call, which C++ makes thread-safe for a local static; later calls copy only
  // the shared pointer. The sets below work the same way.
  static const CharacterSet set = fromPattern("[\\p{Zs}\\u0009]");
  return set;
}

CharacterSet CharacterSet::whitespacesAndNewlines() {
  static const CharacterSet set = fromPattern("[\\p{Z}\\u0009-\\u000D\\u0085]");
  return set;
}

CharacterSet CharacterSet::newlines() {
  static const CharacterSet set = fromPattern("[\\u000A-\\u000D\\u0085\\u2028\\u2029]");
  return set;
}

CharacterSet CharacterSet::decimalDigits() {
  static const CharacterSet set = fromPattern("[\\p{Nd}]");
  return set;
}

CharacterSet CharacterSet::alphanumerics() {
  static const CharacterSet set = fromPattern("[\\p{L}\\p{M}\\p{N}]");
  return set;
}

CharacterSet CharacterSet::punctuationCharacters() {
  static const CharacterSet set = fromPattern("[\\p{P}]");
  return set;
}

CharacterSet CharacterSet::symbols() {
  static const CharacterSet set = fromPattern("[\\p{S}]");
  return set;
}

CharacterSet CharacterSet::charactersIn(std::string_view utf8) {
  auto set = std::make_shared<Set>();
  // addAll() enters each code point by itself, so "aba" gives the two members a and b. add() would
  // enter the text as one string, which contains() would not find by a single scalar.
  set->scalars.addAll(icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))));
  set->scalars.freeze();
  return CharacterSet(std::move(set));
}

bool CharacterSet::contains(char32_t scalar) const { return set_->scalars.contains(static_cast<UChar32>(scalar)); }

std::shared_ptr<CharacterSet::Set> CharacterSet::thawedCopy() const {
  auto set = std::make_shared<Set>();
  std::unique_ptr<icu::UnicodeSet> thawed(set_->scalars.cloneAsThawed());  // a plain copy stays frozen
  set->scalars = *thawed;
  return set;
}

CharacterSet CharacterSet::inverted() const {
  auto set = thawedCopy();
  // The complement is taken over U+0000 to U+10FFFF, so inverting twice gives the first set again.
  set->scalars.complement();
  set->scalars.freeze();
  return CharacterSet(std::move(set));
}

CharacterSet CharacterSet::unioned(const CharacterSet& other) const {
  auto set = thawedCopy();
  set->scalars.addAll(other.set_->scalars);
  set->scalars.freeze();
  return CharacterSet(std::move(set));
}

}  // namespace platform
