#pragma once
// Yes/no validators for form input. Pattern tests go through the platform's predicate
// "SELF MATCHES %@": the pattern (ICU syntax, where "\d" is any Unicode decimal digit and
// "[0-9]" only the ASCII ones) must match the whole text.

#include <string>

namespace NSString {

// False for a pattern that does not compile.
bool isValid(const std::string& text, const std::string& pattern);
// Eleven ASCII digits, "1" and then 3 to 9 first.
bool isChineseMobileNumber(const std::string& text);
// "+86" and a Chinese mobile number, or else an optional "+" and 7 to 15 ASCII digits.
bool isInternationalMobileNumber(const std::string& text);
// name@domain with a final label of two to four letters.
bool isEmailAddress(const std::string& text);
// The 18-character resident identity number of the People's Republic of China: region code,
// birth date from 1800 to 2099 (a future one is not refused) and the check character of
// GB 11643-1999 (ISO 7064 MOD 11-2; "x" counts as "X").
bool isIDCard(const std::string& text);
// A vehicle plate: a CJK ideograph, a Latin letter, "-", four letters or digits, then a letter,
// digit or CJK ideograph.
bool isCarNumber(const std::string& text);
// The Luhn check of ISO/IEC 7812-1, skipping any character that is not an ASCII digit (blanks,
// hyphens); a text without digits passes.
bool isBankCardNumber(const std::string& text);
// Only ASCII digits; the empty text passes.
bool isNumberText(const std::string& text);
// At least one character, only ASCII letters and digits.
bool isNumberOrChar(const std::string& text);

}  // namespace NSString
