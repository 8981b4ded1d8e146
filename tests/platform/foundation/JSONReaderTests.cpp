/*
 * Checks how JSON text becomes a Value, or an Error with a message. Both come back in one variant,
 * so the tests ask which alternative is held before they take it out. The tables cover the kind
 * chosen for each number, malformed text and UTF-8, and the nesting limit. The last test covers
 * the stricter entry point, which refuses a bare scalar at the top.
 */
#include "platform/foundation/JSONReader.h"

#include "tests/platform/foundation/ValueKinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::Value;
using valuetests::kindTree;

namespace JSONReader = platform::JSONReader;

// A depth of 2 gives "[[]]": the brackets are balanced, so depth is the sole reason such a text
// can be refused.
std::string nestedArrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JSONReader, ReadsValuesKeepingNumberKinds) {
  struct Row {
    std::string text;
    Value expected;
  };
  // The long numbers sit on both sides of each range limit. Up to 2^63-1 a whole number is signed,
  // from 2^63 to 2^64-1 it is unsigned, and beyond that, or below -2^63, it becomes a double. A
  // fraction or an exponent also makes a double, so "1e2" is 100.0 and not 100.
  const std::vector<Row> rows = {
      {"0", 0},
      {"-1", -1},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"9223372036854775808", std::uint64_t{1} << 63},
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"-9223372036854775809", -9223372036854775808.0},
      {"18446744073709551616", 18446744073709551616.0},
      {"1.0", 1.0},
      {"1e2", 100.0},
      {"-0.0", -0.0},
      {"true", true},
      {"false", false},
      {"null", Value()},
      {" \"涓流充电 😀\" ", "涓流充电 😀"},
      {"\"\\ud83d\\ude00 \\\"\\n\"", "😀 \"\n"},
      {"[]", Value::Array{}},
      {"{}", Value::Dict{}},
      {R"({"b": [1, 2.5, null, {"c": true}], "a": {}, "d": 1, "d": 2})",
       Value::Dict{{"a", Value::Dict{}},
                   {"b", Value::Array{1, 2.5, Value(), Value::Dict{{"c", true}}}},
                   {"d", 2}}},  // the last duplicate key wins
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    auto result = JSONReader::read(row.text);
    // The message is taken from the variant only when the assertion fails, which is when it holds
    // an Error.
    ASSERT_TRUE(std::holds_alternative<Value>(result)) << std::get<JSONReader::Error>(result).message;
    const auto& value = std::get<Value>(result);
    // The kinds are compared separately because equal values may differ in kind, as 1 and 1.0 do.
    EXPECT_EQ(kindTree(value), kindTree(row.expected));
    EXPECT_EQ(value, row.expected) << value.description();
  }
}

TEST(JSONReader, BadSyntaxIllFormedUTF8AndOverflowAreErrors) {
  // "1e400" is well formed but beyond the largest double, about 1.8e308, and must not turn into
  // infinity. The last row passes its length of 7 because a zero byte inside the literal would
  // otherwise end the string early.
  const std::vector<std::string> rows = {
      "",
      " ",
      "{",
      "[1,]",
      R"({"a"})",
      R"({"a":1,})",
      "tru",
      "01",
      "NaN",
      "'x'",
      "1e400",
      "[1] 2",
      "\"\xff\"",
      "\"\xc0\xaf\"",      // an overlong '/'
      "\"\xed\xa0\x80\"",  // a UTF-16 surrogate in UTF-8
      R"("\ud800")",       // a lone surrogate escape
      std::string("[1,\0 2]", 7),
  };
  for (const auto& text : rows) {
    auto result = JSONReader::read(text);
    ASSERT_TRUE(std::holds_alternative<JSONReader::Error>(result)) << text;
    EXPECT_FALSE(std::get<JSONReader::Error>(result).message.empty()) << text;
  }
}

TEST(JSONReader, NestingStopsAtTheLimit) {
  const std::size_t limit = Value::maxNestingDepth;
  EXPECT_TRUE(std::holds_alternative<Value>(JSONReader::read(nestedArrays(limit))));
  std::string objects;
  // Builds {"a":{"a":1}} for a limit of 2. The innermost number adds no level, so the text is
  // exactly as deep as allowed.
  for (std::size_t level = 0; level < limit; ++level) objects += R"({"a":)";
  objects += "1" + std::string(limit, '}');
  EXPECT_TRUE(std::holds_alternative<Value>(JSONReader::read(objects)));

  // The first text is one level too deep. The second is a million unclosed brackets, and it must
  // fail with the depth message, which shows that reading stops at the limit instead of going on
  // to the missing end.
  for (const auto& text : {nestedArrays(limit + 1), std::string(1'000'000, '[')}) {
    auto result = JSONReader::read(text);
    ASSERT_TRUE(std::holds_alternative<JSONReader::Error>(result));
    EXPECT_NE(std::get<JSONReader::Error>(result).message.find("nested deeper than 512"), std::string::npos);
  }
}

}  // namespace

namespace platform {
namespace {

TEST(JSONReader, WithoutFragmentsOnlyAnObjectOrAnArrayIsATopLevel) {
  struct Row {
    const char* text;
    bool accepted;
  };
  // "1", "\"text\"", "true" and "null" are refused for being scalars, though they are valid JSON.
  // "[1" and the empty text are refused as broken syntax.
  const Row rows[] = {
      {"{\"a\": 1}", true}, {" [1, 2] ", true}, {"1", false},     {"\"text\"", false},
      {"true", false},      {"null", false},    {"[1", false},    {"", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    auto result = JSONReader::readWithoutFragments(row.text);
    EXPECT_EQ(std::holds_alternative<Value>(result), row.accepted);
    if (!row.accepted) {
      EXPECT_FALSE(std::get<JSONReader::Error>(result).message.empty());
    }
  }
}

}  // namespace
}  // namespace platform
