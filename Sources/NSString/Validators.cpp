/*
 * Checks form input in two ways: pattern tests that all end in isValid, and arithmetic checks for
 * identity and bank card numbers. The identity check is a chain in which the overall pattern comes
 * first, because the later steps read fixed offsets and rely on the length it has established. The
 * bank card check uses no pattern and walks the characters itself. The functions keep no state
 * between calls.
 */
#include "Sources/NSString/Validators.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/NSPredicate.h"
#include "platform/foundation/UTF16Text.h"

namespace NSString {
namespace {

using platform::UTF16Text;

constexpr std::array<std::string_view, 35> regionCodes = {
    "11", "12", "13", "14", "15", "21", "22", "23", "31", "32", "33", "34", "35", "36", "37", "41", "42", "43",
    "44", "45", "46", "50", "51", "52", "53", "54", "61", "62", "63", "64", "65", "71", "81", "82", "91"};
// One weight for each of the first 17 characters, in text order; the 18th is the check character
// and has no weight.
constexpr std::array<int, 17> checkWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
// Indexed by the weighted sum modulo 11, so it needs exactly 11 entries: remainder 0 expects "1",
// 1 expects "0" and 2 expects "X".
constexpr std::string_view checkCharacters = "10X98765432";

// The code units at a UTF-16 offset, as UTF-8 (a cut surrogate becomes U+FFFD).
std::string unitsAt(const UTF16Text& text, std::size_t offset, std::size_t count) {
  // substr throws for a start past the end, so that case returns early; a count that runs past the
  // end is simply shortened.
  if (offset > text.length()) return "";
  return UTF16Text::utf8(std::u16string_view(text.units()).substr(offset, count));
}

// Century years need division by 400: 2000 is a leap year, 1900 is not.
bool isLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// A character that is exactly one ASCII digit has that value.
std::optional<int> asciiDigit(std::u16string_view character) {
  if (character.size() != 1 || character[0] < u'0' || character[0] > u'9') return std::nullopt;
  return character[0] - u'0';
}

bool hasValidBirthDate(const UTF16Text& number) {
  const std::string year = unitsAt(number, 6, 4);
  if (!isValid(year, "^(18|19|20)[0-9]{2}$")) return false;
  const std::string monthDay = unitsAt(number, 10, 4);
  // February is split off because its last day depends on the year. std::stoi cannot throw here,
  // since the year has already matched as four ASCII digits.
  if (monthDay.starts_with("02"))
    return isValid(monthDay, isLeapYear(std::stoi(year)) ? "^02(0[1-9]|[1-2][0-9])$" : "^02(0[1-9]|1[0-9]|2[0-8])$");
  // The alternatives need no anchors because isValid matches the whole text.
  return isValid(monthDay, "(01|03|05|07|08|10|12)(0[1-9]|[1-2][0-9]|3[0-1])|(04|06|09|11)(0[1-9]|[1-2][0-9]|30)");
}

bool hasValidCheckCharacter(const UTF16Text& number) {
  int sum = 0;
  std::size_t at = 0;
  for (int weight : checkWeights) {
    const char32_t scalar = number.scalarAt(at);
    // The card pattern's \d also admits digits outside ASCII; these add nothing to the sum.
    if (scalar >= U'0' && scalar <= U'9') sum += static_cast<int>(scalar - U'0') * weight;
    at = number.scalarEnd(at);
  }
  const char16_t expected = static_cast<char16_t>(checkCharacters[static_cast<std::size_t>(sum % 11)]);
  // The card pattern guarantees a non-empty text, so length() - 1 does not wrap around.
  const std::size_t lastStart = number.characterStart(number.length() - 1);
  const std::u16string_view last = std::u16string_view(number.units()).substr(lastStart);
  return last.size() == 1 && (last[0] == expected || (expected == u'X' && last[0] == u'x'));
}

}  // namespace

bool isValid(const std::string& text, const std::string& pattern) {
  return platform::NSPredicate::selfMatches(pattern).evaluate(text);
}

bool isChineseMobileNumber(const std::string& text) { return isValid(text, "^1[3-9][0-9]{9}$"); }

bool isInternationalMobileNumber(const std::string& text) {
  // A "+86" number never falls back to the general pattern: "+8612345678901" fails because its
  // second digit after the prefix is 2, although its 13 digits would fit there.
  if (text.starts_with("+86")) return isChineseMobileNumber(text.substr(3));
  return isValid(text, "^\\+?[0-9]{7,15}$");
}

bool isEmailAddress(const std::string& text) {
  return isValid(text, "[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
}

bool isIDCard(const std::string& text) {
  if (!isValid(text, "^\\d{17}(\\d|[xX])$")) return false;
  const UTF16Text number(text);
  const std::string region = unitsAt(number, 0, 2);
  if (std::find(regionCodes.begin(), regionCodes.end(), region) == regionCodes.end()) return false;
  return hasValidBirthDate(number) && hasValidCheckCharacter(number);
}

bool isCarNumber(const std::string& text) {
  return isValid(text, "^[\\u4E00-\\u9FFF]{1}[a-zA-Z]{1}-[a-zA-Z0-9]{4}[a-zA-Z0-9\\u4E00-\\u9FFF]$");
}

// Adds the last character undoubled, then goes leftwards and doubles every second digit, starting
// with the nearest. For "18" this gives 8 + 2 = 10, which passes.
bool isBankCardNumber(const std::string& text) {
  const UTF16Text card(text);
  std::vector<std::u16string_view> characters;
  for (std::size_t at = 0; at < card.length(); at = card.characterEnd(at))
    characters.push_back(std::u16string_view(card.units()).substr(at, card.characterEnd(at) - at));
  int total = 0;
  if (!characters.empty()) {
    total += asciiDigit(characters.back()).value_or(0);
    characters.pop_back();
  }
  int position = 0;
  for (auto character = characters.rbegin(); character != characters.rend(); ++character) {
    auto digit = asciiDigit(*character);
    // Skipped before position advances, so separators do not shift the doubling: "1-8" sums to 10
    // just as "18" does.
    if (!digit) continue;
    // Subtracting 9 equals adding the two digits of the doubled value: 7 becomes 14, then 5, which
    // is also 1 + 4.
    total += position % 2 == 0 ? (*digit < 5 ? 2 * *digit : 2 * *digit - 9) : *digit;
    ++position;
  }
  return total % 10 == 0;
}

bool isNumberText(const std::string& text) { return isValid(text, "[0-9]*"); }

bool isNumberOrChar(const std::string& text) { return isValid(text, "^[A-Za-z0-9]+$"); }

}  // namespace NSString
