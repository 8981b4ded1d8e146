/*
 * Trims, cuts, localises and transliterates UTF-8 texts. Trimming and cutting go through
 * UTF16Text: offsets are found in UTF-16 code units, and the chosen slice is turned back into
 * UTF-8. The two scans only return an offset, or nothing when the set covers the whole text, and
 * the trimming functions do the cutting. pinyin passes one string through its steps, and their
 * order matters.
 */
#include "Sources/NSString/Text.h"

#include <algorithm>
#include <optional>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/ModuleBundle.h"
#include "platform/foundation/StringTransform.h"
#include "platform/foundation/UTF16Text.h"

namespace NSString {
namespace {

using platform::UTF16Text;

// The offset of the first (or last) scalar that is not in the set.
std::optional<std::size_t> firstScalarOutside(const UTF16Text& text, const platform::CharacterSet& set) {
  // Stepping by scalarEnd takes a surrogate pair as one scalar, so its halves are never tested
  // against the set separately.
  for (std::size_t at = 0; at < text.length(); at = text.scalarEnd(at))
    if (!set.contains(text.scalarAt(at))) return at;
  return std::nullopt;
}

std::optional<std::size_t> lastScalarOutside(const UTF16Text& text, const platform::CharacterSet& set) {
  std::optional<std::size_t> last;
  // Scans forward to the end and lets later hits overwrite earlier ones: "a b " with a blank in
  // the set gives 0, then 2.
  for (std::size_t at = 0; at < text.length(); at = text.scalarEnd(at))
    if (!set.contains(text.scalarAt(at))) last = at;
  return last;
}

// Keeps the first character after each run of blanks and at the start, so "zhong guo" gives "zg".
std::string initials(const std::string& syllables) {
  std::string result;
  const UTF16Text text(syllables);
  bool atPieceStart = true;
  for (std::size_t at = 0; at < text.length(); at = text.characterEnd(at)) {
    const std::size_t end = text.characterEnd(at);
    // Only a lone U+0020 separates syllables; a blank joined with a combining mark is longer than
    // one unit and counts as a character.
    const bool blank = end == at + 1 && text.units()[at] == u' ';
    if (!blank && atPieceStart) result += UTF16Text::utf8(std::u16string_view(text.units()).substr(at, end - at));
    atPieceStart = blank;
  }
  return result;
}

}  // namespace

std::string local(const std::string& text) {
  return platform::ModuleBundle::localizedString(*platform::Bundle::main(), text);
}

std::string local(const std::string& text, const std::string& /*comment*/) { return local(text); }

std::string trimmingPrefixCharacters(const std::string& text, const platform::CharacterSet& set) {
  const UTF16Text units(text);
  auto first = firstScalarOutside(units, set);
  if (!first) return "";
  return UTF16Text::utf8(std::u16string_view(units.units()).substr(*first));
}

std::string trimmingSuffixCharacters(const std::string& text, const platform::CharacterSet& set) {
  const UTF16Text units(text);
  auto last = lastScalarOutside(units, set);
  if (!last) return "";
  // Ends at the character's end, not the scalar's, so a combining mark after the last kept scalar
  // is not cut off.
  return UTF16Text::utf8(std::u16string_view(units.units()).substr(0, units.characterEnd(*last)));
}

std::string trimmingPrefixWhitespace(const std::string& text) {
  return trimmingPrefixCharacters(text, platform::CharacterSet::whitespaces());
}

std::string trimmingSuffixWhitespace(const std::string& text) {
  return trimmingSuffixCharacters(text, platform::CharacterSet::whitespaces());
}

std::string trimmingSuffixWhitespaceAndNewline(const std::string& text) {
  return trimmingSuffixCharacters(text, platform::CharacterSet::whitespacesAndNewlines());
}

std::string substring(const std::string& text, platform::NSRange range) { return UTF16Text(text).substring(range); }

std::string substringFrom(const std::string& text, std::uint64_t offset) {
  // NSNotFound serves as a length past any end, which the clamping turns into "the rest of the
  // text".
  return UTF16Text(text).substring({offset, platform::NSNotFound});
}

std::string substringTo(const std::string& text, std::uint64_t offset) {
  return UTF16Text(text).substring({0, offset});
}

std::string pinyin(const std::string& text, const PinyinOptions& options) {
  std::string result = text;
  platform::CFStringTransform(result, platform::kCFStringTransformToLatin, false);
  if (options.stripDiacritics) platform::CFStringTransform(result, platform::kCFStringTransformStripDiacritics, false);
  // Initials come first because they need the blanks that removeSpaces would erase; their result
  // holds none, so removeSpaces has nothing left to do.
  if (options.firstChar)
    result = initials(result);
  else if (options.removeSpaces)
    std::erase(result, ' ');
  if (options.lowercased) result = UTF16Text::lowercased(result);
  return result;
}

}  // namespace NSString
