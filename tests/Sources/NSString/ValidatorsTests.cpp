/*
 * Runs tables of texts through the string validators and compares each verdict with the expected
 * one. Each test hands its rows to one shared helper, which calls the validator and puts its name
 * and the text into the failure message. The rows favour near misses, so a rejected text usually
 * breaks a single rule.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Sources/NSString/Validators.h"

namespace NSString {
namespace {

struct Case {
  std::string text;
  bool valid;
};

// Takes a std::function so that the two-argument isValid can be tested too, through a lambda that
// binds its pattern.
void check(const char* name, const std::function<bool(const std::string&)>& validator,
           std::initializer_list<Case> cases) {
  // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
  for (const auto& c : cases) EXPECT_EQ(validator(c.text), c.valid) << name << "(\"" << c.text << "\")";
}

TEST(ValidatorsTest, MobileNumbers) {
  check("isChineseMobileNumber", isChineseMobileNumber,
        {{"13812345678", true},
         {"19912345678", true},
         {"12812345678", false},
         {"1381234567", false},
         {"138 12345678", false},
         {"138123456789", false},
         {"\uFF11\uFF13812345678", false}});
  // A +86 number must also meet the Chinese mobile rule, while other numbers are bound by length:
  // 7 digits pass, 6 and 16 fail.
  check("isInternationalMobileNumber", isInternationalMobileNumber,
        {{"+8613812345678", true},
         {"+8612812345678", false},
         {"+86123", false},
         {"+4915112345678", true},
         {"4915112345678", true},
         {"1234567", true},
         {"123456", false},
         {"1234567890123456", false},
         {"+49 151", false}});
}

TEST(ValidatorsTest, EmailCarNumbersAndPlainTexts) {
  check("isEmailAddress", isEmailAddress,
        {{"ann@example.com", true},
         {"a.b+c@mail.example.info", true},
         {"ann@example.museum", false},
         {"ann @example.com", false},
         {"ann@example", false},
         {"@example.com", false}});
  check("isCarNumber", isCarNumber,
        {{"\u4EACA-12345", true},
         {"\u4EACA-1234\u5B66", true},
         {"\u4EACA12345", false},
         {"AA-12345", false},
         {"\u4EAC1-12345", false},
         {"\u4EACA-1234", false}});
  // Empty text counts as a number text here, yet isNumberOrChar on the next line refuses it.
  check("isNumberText", isNumberText, {{"", true}, {"0123", true}, {"12a", false}, {"\u0661\u0662", false}});
  check("isNumberOrChar", isNumberOrChar, {{"", false}, {"abc123", true}, {"abc 123", false}, {"\u00E9", false}});
  // The pattern must match the whole text: "aab" fails although it starts with a match for "a+".
  check("isValid", [](const std::string& text) { return isValid(text, "a+"); }, {{"aaa", true}, {"aab", false}});
  // A pattern that does not compile gives false instead of an exception.
  check("isValid with a broken pattern", [](const std::string& text) { return isValid(text, "(a"); }, {{"(a", false}});
}

TEST(ValidatorsTest, IdentityNumbers) {
  // Check character by example: the weighted sum of 11010519491231002 is 167, 167 mod 11 is 2, and
  // remainder 2 stands for X. The rows with an impossible date, year or region carry their right
  // check character, so only the rule named beside them can refuse them.
  check("isIDCard", isIDCard,
        {{"11010519491231002X", true},
         {"11010519491231002x", true},   // the check character is compared upper-cased
         {"110105194912310021", false},  // wrong check character
         {"11010520000229001X", false},  // wrong check character too
         {"110105200002290013", true},   // 29 February 2000, a leap year
         {"110105190002290017", false},  // 29 February 1900 is not
         {"110105202404310012", false},  // 31 April
         {"110105179901010018", false},  // year before 1800
         {"110105210001010015", false},  // year after 2099
         {"100105194912310028", false},  // region 10, with its right check character
         {"990105194912310023", false},  // region 99
         {"110105209912310010", true},   // a future birth date (2099) is not refused
         {"11010519491231002", false},
         {"1101051949123100\u0662X", false}});
}

TEST(ValidatorsTest, BankCardNumbersByLuhn) {
  // Luhn by example: in "18" the 1 is doubled to 2 and 2 + 8 = 10, a multiple of 10, so it passes;
  // "5" sums to 5 and fails. Texts without digits pass, as a sum of 0 would.
  check("isBankCardNumber", isBankCardNumber,
        {{"4539148803436467", true},
         {"4539 1488 0343 6467", true},
         {"4539-1488-0343-6467", true},
         {"4539148803436468", false},
         {"", true},
         {"abc", true},
         {"79927398713", true},
         {"7992739871x", false},
         {"0", true},
         {"18", true},
         {"5", false}});
}

}  // namespace
}  // namespace NSString
