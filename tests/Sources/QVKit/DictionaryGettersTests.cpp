/*
 * Checks the getters that read a typed value out of a dictionary by key. Scalar getters convert
 * between kinds where they can and return nullopt where they cannot, and the text and number paths
 * differ: text must parse whole and fit the type, while a stored number is truncated and clamped
 * into range. Array getters are stricter and take only elements that the type holds exactly. The
 * Value twins wrap the same reads and put a default in place of nullopt.
 */
#include "Sources/QVKit/DictionaryGetters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::Value;

// A stored date is a value that the Boolean, integer and string getters refuse to convert.
const platform::Date someDate = platform::Date::fromUnixTime(1714550400);

// One value stored under "k", read with one getter.
template <class Result, class Getter>
void expectReads(Getter getter, const std::vector<std::pair<Value, std::optional<Result>>>& cases) {
  // A braced case list gives the compiler nothing to deduce Result from, so callers name it and
  // let Getter be deduced.
  for (const auto& [stored, expected] : cases) {
    const Value::Dict dict{{"k", stored}};
    EXPECT_EQ(getter(dict, "k"), expected) << "stored: " << stored;
  }
  // A missing key and a stored null must look the same to the caller, whatever the getter.
  EXPECT_EQ(getter(Value::Dict{}, "k"), std::nullopt) << "missing key";
  EXPECT_EQ(getter(Value::Dict{{"k", Value()}}, "k"), std::nullopt) << "null";
}

// Text is true only for "1", "true" and "yes" in any letter case. Other text, even with a stray
// space, is false rather than nullopt. A number is true when it is not zero, and 0.5 shows that it
// is not cut to an integer first.
TEST(DictionaryGetters, Bool) {
  expectReads<bool>(QVKit::bool_, {
      {"1", true}, {"TRUE", true}, {"Yes", true}, {"yEs", true}, {"true", true},
      {"0", false}, {"no", false}, {"false", false}, {"01", false}, {"y", false}, {"on", false},
      {"", false}, {" yes", false}, {"yes ", false},
      {2, true}, {-1, true}, {0, false}, {true, true}, {false, false}, {0.5, true}, {0.0, false},
      {someDate, std::nullopt}, {Value::Array{}, std::nullopt}, {platform::Bytes{1}, std::nullopt},
  });
}

TEST(DictionaryGetters, SignedIntegers) {
  // Text may have one sign and then ASCII digits only, with nothing around them. One past the
  // maximum shows the two paths: "9223372036854775808" is refused, while the larger UINT64_MAX
  // stored as a number is clamped to INT64_MAX.
  const std::vector<std::pair<Value, std::optional<int64_t>>> cases = {
      {"+42", 42}, {"-0", 0}, {"42", 42}, {"-17", -17},
      {" 42", std::nullopt}, {"4 2", std::nullopt}, {"42 ", std::nullopt}, {"3.0", std::nullopt},
      {"1e3", std::nullopt}, {"0x1F", std::nullopt}, {"1,000", std::nullopt}, {"+", std::nullopt},
      {"-", std::nullopt}, {"", std::nullopt}, {"+-1", std::nullopt}, {"٣", std::nullopt},
      {"9223372036854775807", INT64_MAX}, {"9223372036854775808", std::nullopt},
      {"-9223372036854775808", INT64_MIN}, {"-9223372036854775809", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {3.9, 3}, {-3.9, -3}, {true, 1}, {12, 12},
      // Out of range and NaN: some value, never undefined behaviour.
      {1e300, INT64_MAX}, {-1e300, INT64_MIN}, {std::nan(""), 0}, {UINT64_MAX, INT64_MAX},
      {Value::Array{}, std::nullopt}, {someDate, std::nullopt}, {Value::Dict{}, std::nullopt},
  };
  // Both getters run through one table, so int_ must cover the full 64-bit range too.
  expectReads<int64_t>(QVKit::int_, cases);
  expectReads<int64_t>(QVKit::int64, cases);
}

TEST(DictionaryGetters, NarrowAndUnsignedIntegers) {
  // The limits are those of the narrow type: the text "128" is refused, the number 300 becomes
  // 127.
  expectReads<int8_t>(QVKit::int8, {
      {"-128", -128}, {"127", 127}, {"128", std::nullopt}, {"-129", std::nullopt}, {300, 127}, {-300, -128},
      {-3.9, -3}, {std::nan(""), 0},
  });
  // A minus sign is accepted on unsigned text only when the value is zero, so "-000" reads as 0
  // and "-1" as nullopt. The number -1 is clamped to 0 instead.
  expectReads<uint8_t>(QVKit::uint8, {
      {"255", 255}, {"256", std::nullopt}, {"-0", 0}, {"-000", 0}, {"-1", std::nullopt}, {"+7", 7},
      {-1, 0}, {300, 255}, {2.5, 2}, {true, 1},
  });
  expectReads<uint64_t>(QVKit::uint64, {
      {"18446744073709551615", UINT64_MAX}, {"18446744073709551616", std::nullopt}, {"-0", 0},
      {"-5", std::nullopt}, {-5, 0}, {1e30, UINT64_MAX}, {UINT64_MAX, UINT64_MAX},
  });
}

TEST(DictionaryGetters, Double) {
  // Unlike the integer getters, this one accepts exponents, hexadecimal and infinity in text.
  // Surrounding white space and a decimal comma are still refused.
  expectReads<double>(QVKit::double_, {
      {"3.5", 3.5}, {"-2", -2.0}, {"1e3", 1000.0}, {"0x1p4", 16.0}, {"+1.5", 1.5},
      {"INF", std::numeric_limits<double>::infinity()}, {"-Infinity", -std::numeric_limits<double>::infinity()},
      {"", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"\t1", std::nullopt}, {"1,5", std::nullopt},
      {"abc", std::nullopt}, {7, 7.0}, {true, 1.0}, {Value::Array{}, std::nullopt},
  });
  // NaN is not equal to itself, so it cannot go into the table, which compares with EXPECT_EQ.
  auto nan = QVKit::double_(Value::Dict{{"k", "nan"}}, "k");
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan(*nan));
}

TEST(DictionaryGetters, String) {
  // Booleans become "1" and "0", not words. Bytes are decoded as UTF-8, and a sequence that is not
  // valid gives nullopt.
  expectReads<std::string>(QVKit::string, {
      {"text", "text"}, {42, "42"}, {-7, "-7"}, {true, "1"}, {false, "0"}, {2.5, "2.5"},
      {platform::Bytes{0x61, 0x62, 0x63}, "abc"}, {platform::Bytes{0xFF, 0xFE}, std::nullopt},
      {Value::Array{}, std::nullopt}, {someDate, std::nullopt},
  });
}

// These three getters convert nothing: a date written as text, the number 0 and the text "ab" are
// all refused, though the string getter does turn bytes into text.
TEST(DictionaryGetters, DictionariesDatesAndBytes) {
  const Value::Dict inner{{"a", 1}};
  expectReads<Value::Dict>(QVKit::dict, {{inner, inner}, {Value::Array{}, std::nullopt}, {"a", std::nullopt}});
  expectReads<platform::Date>(QVKit::date, {{someDate, someDate}, {"2024-05-01", std::nullopt}, {0, std::nullopt}});
  expectReads<platform::Bytes>(QVKit::data, {
      {platform::Bytes{1, 2}, platform::Bytes{1, 2}}, {"ab", std::nullopt}, {1, std::nullopt},
  });
}

TEST(DictionaryGetters, ArraysTakeOnlyExactElements) {
  // One element that does not fit makes the whole array nullopt; no shorter array comes back. An
  // empty array is a success with no elements.
  auto read = [](Value::Array elements) { return QVKit::array<int64_t>(Value::Dict{{"k", elements}}, "k"); };
  EXPECT_EQ(read({1, 2.0}), (std::vector<int64_t>{1, 2}));
  // The scalar getter would parse this text, but an array element has to be a number already.
  EXPECT_EQ(read({1, "2"}), std::nullopt);
  EXPECT_EQ(read({1, 2.5}), std::nullopt);
  EXPECT_EQ(read({1, 1e300}), std::nullopt);
  EXPECT_EQ(read({std::nan("")}), std::nullopt);
  EXPECT_EQ(read({}), std::vector<int64_t>{});
  EXPECT_EQ(QVKit::array<int64_t>(Value::Dict{{"k", 1}}, "k"), std::nullopt) << "no array";

  // The element type decides what is exact. Booleans accept 0 and 1 but not 255, although bool_
  // reads 2 as true. For uint8_t, 256 is refused and not clamped to 255.
  const Value::Dict mixed{{"flags", Value::Array{true, 0, 1.0}}, {"bytes", Value::Array{255, 256}},
                          {"texts", Value::Array{"a", "b"}}, {"reals", Value::Array{1, 2.5, true}},
                          {"big", Value::Array{(int64_t{1} << 53) + 1}}};
  EXPECT_EQ(QVKit::array<bool>(mixed, "flags"), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(QVKit::array<bool>(mixed, "bytes"), std::nullopt);
  EXPECT_EQ(QVKit::array<uint8_t>(mixed, "bytes"), std::nullopt);
  EXPECT_EQ(QVKit::array<std::string>(mixed, "texts"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(QVKit::array<std::string>(mixed, "flags"), std::nullopt);
  EXPECT_EQ(QVKit::array<double>(mixed, "reals"), (std::vector<double>{1.0, 2.5, 1.0}));
  EXPECT_EQ(QVKit::array<double>(mixed, "big"), std::nullopt) << "2^53 + 1 has no exact double";
  // Asking for Value itself accepts the mixed kinds as they are.
  EXPECT_EQ(QVKit::array<Value>(mixed, "reals")->size(), 3u);
  EXPECT_EQ(QVKit::arrayValue<int64_t>(mixed, "missing"), std::vector<int64_t>{});
  EXPECT_EQ(QVKit::arrayValue<std::string>(mixed, "texts").size(), 2u);
}

TEST(DictionaryGetters, TwinsFallBackToTheirDefault) {
  // Neither an array nor "abc" can be read as one of the types in the loop. The Boolean and string
  // twins are checked below, because for them "abc" is a readable value.
  for (const Value& stored : {Value(Value::Array{}), Value("abc")}) {
    const Value::Dict dict{{"k", stored}};
    EXPECT_EQ(QVKit::intValue(dict, "k", 7), 7);
    EXPECT_EQ(QVKit::int8Value(dict, "k", 7), 7);
    EXPECT_EQ(QVKit::uint8Value(dict, "k", 7), 7);
    EXPECT_EQ(QVKit::int64Value(dict, "k", 7), 7);
    EXPECT_EQ(QVKit::uint64Value(dict, "k", 7), 7u);
    EXPECT_EQ(QVKit::doubleValue(dict, "k", 7.5), 7.5);
    EXPECT_EQ(QVKit::dateValue(dict, "k", someDate), someDate);
    EXPECT_EQ(QVKit::dataValue(dict, "k", {9}), platform::Bytes{9});
    EXPECT_EQ(QVKit::dictValue(dict, "k", {{"d", 1}}), (Value::Dict{{"d", 1}}));
  }
  EXPECT_EQ(QVKit::intValue({}, "k", 7), 7);
  // The default of 7 must not hide a value that can be read, be it a number or text.
  EXPECT_EQ(QVKit::intValue({{"k", 12}}, "k", 7), 12);
  EXPECT_EQ(QVKit::intValue({{"k", "12"}}, "k", 7), 12);
  EXPECT_EQ(QVKit::boolValue({{"k", Value::Array{}}}, "k", true), true);
  EXPECT_EQ(QVKit::boolValue({{"k", "nope"}}, "k", true), false) << "any text is a Boolean";
  EXPECT_EQ(QVKit::stringValue({{"k", Value::Array{}}}, "k", "d"), "d");
}

// The keys here contain spaces and capitals, and the lookup uses them as given.
TEST(DictionaryGetters, HelperReadsOfPowerSourcesAndUserInfo) {
  const Value::Dict source{{"Current Capacity", 85}, {"Is Charging", true}};
  EXPECT_EQ(QVKit::int_(source, "Current Capacity"), 85);
  EXPECT_EQ(QVKit::bool_(source, "Is Charging"), true);
  EXPECT_EQ(QVKit::bool_(Value::Dict{{"Is Charging", false}}, "Is Charging"), false);
  EXPECT_EQ(QVKit::int_(Value::Dict{{"temperature", 31}}, "temperature"), 31);
  EXPECT_EQ(QVKit::int_(Value::Dict{}, "temperature"), std::nullopt);
}

}  // namespace
