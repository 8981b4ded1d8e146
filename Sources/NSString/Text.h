#pragma once
// Text helpers on texts: localisation lookup, the size a text takes in a font, trimming at one
// end, substrings by UTF-16 offsets and a Latin transliteration (pinyin for Chinese).
// Offsets and ranges count UTF-16 code units, as NSString counts them; trimming works on
// Unicode scalars.

#include <cstdint>
#include <string>

#include "platform/appkit/NSFont.h"
#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/NSRange.h"

namespace NSString {

// The text as a key of the main bundle's default table ("Localizable.strings" of its preferred
// localization); the key itself when it has no translation.
std::string local(const std::string& text);
// The same lookup; the comment is for translators and does not change the result.
std::string local(const std::string& text, const std::string& comment);

// The size the text takes in the font, wrapped at `maxWidth` and laid out from the line
// fragment origin: the measured width as it is, and the measured height up to `maxHeight`.
platform::CGSize sizeWith(const std::string& text, platform::CGFloat maxWidth, platform::CGFloat maxHeight,
                          const platform::NSFont& font);

// From the first scalar that is not in the set to the end; empty when there is none.
std::string trimmingPrefixCharacters(const std::string& text, const platform::CharacterSet& set);
// From the start up to and including the character that holds the last scalar not in the set.
std::string trimmingSuffixCharacters(const std::string& text, const platform::CharacterSet& set);
// With the platform's whitespace set (the Unicode space separators and the tab, no line breaks).
std::string trimmingPrefixWhitespace(const std::string& text);
std::string trimmingSuffixWhitespace(const std::string& text);
// With the platform's whitespace-and-newline set.
std::string trimmingSuffixWhitespaceAndNewline(const std::string& text);

// The text with every occurrence of `piece` taken out, as replacingOccurrences(of:with: "");
// an empty piece leaves the text as it is.
std::string removingOccurrences(std::string text, const std::string& piece);

// NSString's substrings, made safe: offsets and ranges past the end are clamped to it, and an
// offset inside a character (a surrogate pair or a cluster of scalars) counts as that
// character's start, so that no character is ever cut in half.
std::string substring(const std::string& text, platform::NSRange range);
std::string substringFrom(const std::string& text, std::uint64_t offset);
std::string substringTo(const std::string& text, std::uint64_t offset);

struct PinyinOptions {
  bool firstChar = false;        // only the first letter of each syllable, joined
  bool stripDiacritics = false;  // without tone marks
  bool removeSpaces = false;     // without the blanks between syllables
  bool lowercased = false;
};
// The text in Latin letters: Chinese as pinyin syllables with tone marks and blanks between
// them, then changed as the options say.
std::string pinyin(const std::string& text, const PinyinOptions& options);

}  // namespace NSString
