/*
 * Checks the text written for a Value, in compact, pretty and key-sorted form, and the errors for
 * values JSON cannot hold. Most tests go through written(), which folds text and error into one
 * string, so a single comparison covers either outcome. The exact spelling of numbers, escapes and
 * empty containers is pinned down. One test sends the output through JSONReader, and the refusal
 * cases also check that isValidJSONObject agrees with the writer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/JSONReader.h"
#include "platform/foundation/JSONWriter.h"
#include "platform/foundation/Object.h"

namespace platform {
namespace {

// An error comes back as "error: " plus its message, so a failed write cannot be taken for JSON
// text and shows its reason in the test output.
std::string written(const Value& value, JSONWriter::WritingOptions options = {}) {
  auto result = JSONWriter::write(value, options);
  if (auto* error = std::get_if<JSONWriter::Error>(&result)) return "error: " + error->message;
  return std::get<std::string>(result);
}

// The parameter types fix how a braced list is read: here as the elements of an array, below as
// key and value pairs.
Value array(Value::Array elements) { return Value(std::move(elements)); }
Value dict(Value::Dict entries) { return Value(std::move(entries)); }

TEST(JSONWriter, CompactTextsMatchThePlatformsWriter) {
  struct Case {
    Value value;
    const char* text;
  };
  const Case cases[] = {
      {dict({}), "{}"},
      {array({}), "[]"},
      {dict({{"b", 1}, {"a", "x/y"}}), R"({"a":"x\/y","b":1})"},
      {array({true, false, nullptr, -7, std::uint64_t{18446744073709551615u}}),
       "[true,false,null,-7,18446744073709551615]"},
      {array({1.0, -2.0, 0.5, 0.1, -0.0, 1e15, 123456.789}), "[1,-2,0.5,0.1,0,1000000000000000,123456.789]"},
      {array({1e16, 1e20, 1.5e300, 0.0001, 0.00001, 2.5e-7, 18014398509481988.0, 9007199254740994.0}),
       "[1e+16,1e+20,1.5e+300,0.0001,1e-05,2.5e-07,1.8014398509481988e+16,9007199254740994]"},
      {array({"quote\" back\\ slash/ \b\f\n\r\t", std::string("\x01\x1f", 2), "é ✓ 😀"}),
       R"(["quote\" back\\ slash\/ \b\f\n\r\t","\u0001\u001f","é ✓ 😀"])"},
      {dict({{"n", dict({{"a", array({1, dict({})})}})}}), R"({"n":{"a":[1,{}]}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(written(c.value), c.text) << c.value;
}

TEST(JSONWriter, PrettyLayoutIndentsTwoSpacesWithSpacedColons) {
  const Value value = dict({{"a", array({1, nullptr, dict({{"b", "c"}})})}, {"e", dict({})}, {"f", array({})}});
  // An empty container still opens onto a blank line, and its closing bracket stands at the
  // indentation of its own key.
  EXPECT_EQ(written(value, {.prettyPrinted = true}),
            "{\n"
            "  \"a\" : [\n"
            "    1,\n"
            "    null,\n"
            "    {\n"
            "      \"b\" : \"c\"\n"
            "    }\n"
            "  ],\n"
            "  \"e\" : {\n"
            "\n"
            "  },\n"
            "  \"f\" : [\n"
            "\n"
            "  ]\n"
            "}");
  EXPECT_EQ(written(dict({}), {.prettyPrinted = true}), "{\n\n}");
}

TEST(JSONWriter, SortedKeysFollowUtf16Order) {
  // In UTF-8 byte order U+1F600 comes after U+FF21; in UTF-16 its surrogates (D83D DE00) come first.
  const Value value = dict({{"\xEF\xBC\xA1", 1}, {"\xF0\x9F\x98\x80", 2}, {"B", 3}, {"a", 4}});
  // By first UTF-16 unit the order is 0042, 0061, D83D, FF21, so the emoji comes before the
  // full-width letter.
  EXPECT_EQ(written(value, {.sortedKeys = true}), "{\"B\":3,\"a\":4,\"\xF0\x9F\x98\x80\":2,\"\xEF\xBC\xA1\":1}");
}

TEST(JSONWriter, WhatItWritesReadsBackAsTheSameValue) {
  // 3.0 is written as 3 and read back as a whole number. The comparison still holds because
  // equality goes by the number and not by its kind.
  const Value value = dict({{"text", "a/b \"q\" \x7f é"},
                            {"numbers", array({0.1, 1e-300, -1e300, 42, 3.0})},
                            {"nested", dict({{"x", array({array({}), dict({{"y", false}})})}})}});
  for (bool pretty : {false, true}) {
    auto read = JSONReader::read(written(value, {.prettyPrinted = pretty}));
    ASSERT_TRUE(std::holds_alternative<Value>(read));
    EXPECT_EQ(std::get<Value>(read), value);
  }
}

TEST(JSONWriter, ValuesThatAreNotJSONAreRefused) {
  // The date sits three containers down, so the writer has to check nested values and not just the
  // top one.
  const Value nested = dict({{"a", array({1, dict({{"deep", Date::fromUnixTime(0)}})})}});
  struct Case {
    Value value;
    const char* error;
  };
  // Texts and keys have their own UTF-8 messages. The last two rows are valid JSON values but
  // refused at the top level, where an array or a dictionary is required.
  const Case cases[] = {
      {nested, "Invalid type in JSON write (Date)"},
      {array({Bytes{1, 2}}), "Invalid type in JSON write (Data)"},
      {array({std::nan("")}), "Invalid number value (NaN) in JSON write"},
      {dict({{"x", -std::numeric_limits<double>::infinity()}}), "Invalid number value (-inf) in JSON write"},
      {array({Value(std::make_shared<Object>())}), "Invalid type in JSON write (Object)"},
      {array({std::string("\xff")}), "Invalid UTF-8 text in JSON write"},
      {array({std::string("\xed\xa0\x80")}), "Invalid UTF-8 text in JSON write"},  // a surrogate
      {dict({{std::string("\xc0\xaf"), 1}}), "Invalid UTF-8 key in JSON write"},   // overlong "/"
      {Value("top"), "Invalid top-level type in JSON write"},
      {Value(1), "Invalid top-level type in JSON write"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written(c.value), std::string("error: ") + c.error) << c.value;
    // The check made beforehand must agree with the writer on each refused value.
    EXPECT_FALSE(JSONWriter::isValidJSONObject(c.value)) << c.value;
  }
  EXPECT_TRUE(JSONWriter::isValidJSONObject(dict({{"a", array({nullptr, 1.5, "x"})}})));
}

TEST(JSONWriter, NestingIsBounded) {
  Value deep = array({});
  // Starts at 1 because the empty array is already one level. With a limit of 512 the loop wraps
  // it 511 times and ends exactly at the limit.
  for (std::size_t level = 1; level < Value::maxNestingDepth; ++level) deep = array({deep});
  EXPECT_TRUE(JSONWriter::isValidJSONObject(deep));
  // One more array makes 513 levels, which is an error rather than a cut-off text.
  EXPECT_EQ(written(array({deep})), "error: JSON write nested deeper than 512 levels");
}

}  // namespace
}  // namespace platform
