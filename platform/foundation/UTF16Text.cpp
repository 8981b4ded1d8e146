/*
 * Holds a text as UTF-16 code units and answers, for an offset or a range, which scalar or visible
 * character is there and how it reads in UTF-8. ICU does the conversion both ways. The character
 * methods share one sorted list of boundaries, which boundaries() builds on first use and keeps;
 * the list stays right because nothing here changes the units after construction. substring()
 * rounds both ends of its range through characterStart(), which searches that list.
 */
#include "platform/foundation/UTF16Text.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

namespace platform {

UTF16Text::UTF16Text(std::string_view utf8) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  units_.assign(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::string UTF16Text::utf8(std::u16string_view units) {
  std::string result;
  icu::UnicodeString(units.data(), static_cast<int32_t>(units.size())).toUTF8String(result);
  return result;
}

char32_t UTF16Text::scalarAt(std::size_t offset) const {
  if (offset >= units_.size()) return 0;
  UChar32 scalar = 0;
  // U16_GET also joins a pair when the offset is on its second half: with U+1F600 in units 0 and
  // 1, offsets 0 and 1 both give U+1F600.
  U16_GET(units_.data(), 0, offset, units_.size(), scalar);
  return static_cast<char32_t>(scalar);
}

std::size_t UTF16Text::scalarEnd(std::size_t offset) const {
  if (offset >= units_.size()) return units_.size();
  std::size_t end = offset;
  U16_FWD_1(units_.data(), end, units_.size());
  return end;
}

namespace {

// Unicode's default case mapping of a UTF-8 text, without a locale.
std::string caseMapped(std::string_view utf8, icu::UnicodeString& (icu::UnicodeString::*map)(const icu::Locale&)) {
  std::string result;
  auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  (text.*map)(icu::Locale::getRoot()).toUTF8String(result);
  return result;
}

}  // namespace

std::string UTF16Text::lowercased(std::string_view utf8) { return caseMapped(utf8, &icu::UnicodeString::toLower); }

std::string UTF16Text::uppercased(std::string_view utf8) { return caseMapped(utf8, &icu::UnicodeString::toUpper); }

bool UTF16Text::isValidUTF8(std::string_view bytes) {
  auto length = bytes.size() <= static_cast<std::size_t>(INT32_MAX) ? static_cast<int32_t>(bytes.size()) : -1;
  if (length < 0) return false;
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  // A dry run without a buffer: non-empty well-formed text ends in the overflow status, as nothing
  // fits in 0 units, and empty text in the not-terminated warning. A bad sequence gives a
  // different error.
  u_strFromUTF8(nullptr, 0, &needed, bytes.data(), length, &status);
  return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING || U_SUCCESS(status);
}

std::string UTF16Text::utf8() const { return utf8(units_); }

const std::vector<std::size_t>& UTF16Text::boundaries() const {
  if (!boundaries_.empty()) return boundaries_;
  boundaries_.push_back(0);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    // Without break rules every code point is a character; surrogate pairs still stay whole.
    for (std::size_t at = 1; at <= units_.size(); ++at)
      if (at == units_.size() || !(units_[at] >= 0xDC00 && units_[at] <= 0xDFFF)) boundaries_.push_back(at);
    return boundaries_;
  }
  // This aliases units_ without a copy, and the iterator refers to it, so both have to last until
  // the walk is done.
  icu::UnicodeString text(false, units_.data(), static_cast<int32_t>(units_.size()));
  characters->setText(text);
  for (int32_t at = characters->next(); at != icu::BreakIterator::DONE; at = characters->next())
    boundaries_.push_back(static_cast<std::size_t>(at));
  return boundaries_;
}

std::size_t UTF16Text::characterStart(std::size_t offset) const {
  if (offset >= units_.size()) return units_.size();
  const auto& all = boundaries();
  // The list begins with 0, so an entry at or before the offset exists and stepping back by one is
  // valid.
  return *(std::upper_bound(all.begin(), all.end(), offset) - 1);
}

std::size_t UTF16Text::characterEnd(std::size_t offset) const {
  if (offset >= units_.size()) return units_.size();
  const auto& all = boundaries();
  // The last boundary is the text's length, which is greater than the offset here, so the search
  // finds an entry.
  return *std::upper_bound(all.begin(), all.end(), offset);
}

std::string UTF16Text::substring(NSRange range) const {
  const std::size_t location = static_cast<std::size_t>(std::min<std::uint64_t>(range.location, units_.size()));
  // Clamping to what is left after the location also keeps location + length from overflowing.
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(range.length, units_.size() - location));
  const std::size_t start = characterStart(location);
  // For a, e, U+0301, b the boundaries are 0, 1, 3 and 4. Range {2, 1} widens to units 1 to 3, the
  // whole accented letter; range {1, 1} ends inside it, so its end moves back to 1 and the result
  // is empty.
  const std::size_t end = characterStart(location + length);
  if (end <= start) return "";
  return utf8(std::u16string_view(units_).substr(start, end - start));
}

}  // namespace platform
