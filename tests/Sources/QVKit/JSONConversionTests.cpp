/*
 * Checks the way from dictionaries to JSON text and back, and the helpers built around it. Values
 * of mixed and optional types are first turned into platform values, where an absent one becomes
 * null, and are then written as text or refused with a JsonError. Reading goes the other way and
 * accepts only an object at the top. Further tests cover dropping nulls, merging dictionaries and
 * building models from arrays of dictionaries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Sources/QVKit/JSONConversion.h"

namespace {

using platform::Value;
using QVKit::JsonError;
using QVKit::QVLogNil;

Value array(Value::Array elements) { return Value(std::move(elements)); }
// Wraps a dictionary as a Value so that it can be nested inside another one; the function above
// does the same for arrays.
Value dict(Value::Dict entries) { return Value(std::move(entries)); }

// Holds copies of the error's parts, so a test can compare them in one step after the exception
// itself is gone.
struct Thrown {
  std::string domain;
  std::int64_t code;
  std::string description;
  bool operator==(const Thrown&) const = default;
};

// GoogleTest prints a failed comparison through this operator, which it finds because it shares a
// namespace with Thrown.
std::ostream& operator<<(std::ostream& out, const Thrown& thrown) {
  return out << thrown.domain << " " << thrown.code << " " << thrown.description;
}

// Returns nullopt when the call throws nothing. An exception of another type is not caught here
// and makes the test fail.
std::optional<Thrown> thrownBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const JsonError& error) {
    return Thrown{error.domain(), error.code(), error.localizedDescription()};
  }
  return std::nullopt;
}

TEST(ToJsonString, WritesThePlatformsText) {
  struct Case {
    Value::Dict dict;
    bool pretty, sorted;
    const char* text;
  };
  // Slashes are written escaped, a whole real such as 2.0 loses its fraction, and pretty text has
  // a space on both sides of the colon. The unsorted cases have at most one key per dictionary, so
  // they do not depend on key order.
  const Case cases[] = {
      {{{"a", QVLogNil()}}, false, false, R"({"a":null})"},
      {{}, false, false, "{}"},
      {{{"b", 1}, {"a", "x/y"}}, false, true, R"({"a":"x\/y","b":1})"},
      {{{"a", array({1, QVLogNil(), dict({{"b", QVLogNil()}})})}}, false, false, R"({"a":[1,null,{"b":null}]})"},
      {{{"a", array({array({QVLogNil()}), dict({{"c", array({dict({{"d", QVLogNil()}})})}})})}},
       false,
       false,
       R"({"a":[[null],{"c":[{"d":null}]}]})"},
      {{{"n", nullptr}, {"f", 2.0}, {"t", true}}, true, true, "{\n  \"f\" : 2,\n  \"n\" : null,\n  \"t\" : true\n}"},
  };
  for (const auto& c : cases) EXPECT_EQ(QVKit::toJsonString(c.dict, c.pretty, c.sorted), c.text) << Value(c.dict);
}

TEST(ToJsonString, TakesDictionariesOfAnyValueType) {
  // The outer optional may be empty, or may hold an empty inner one. Both must be written as null,
  // and a held 5 as plain 5.
  const std::map<std::string, std::optional<std::optional<int>>> nested{
      {"absent", std::nullopt}, {"held", std::optional<int>(5)}, {"inner", std::optional<int>()}};
  EXPECT_EQ(QVKit::toJsonString(nested, false, true), R"({"absent":null,"held":5,"inner":null})");
  EXPECT_EQ(QVKit::toJsonString(std::map<std::string, std::vector<std::string>>{{"p", {"/a", "b"}}}),
            R"({"p":["\/a","b"]})");
}

TEST(ToJsonString, ValuesThatAreNotJSONThrowMinusOne) {
  const Thrown minusOne{"Json Error", -1, "Dictionary contains non-JSON objects"};
  // The offending value may sit at any depth, or be a key as in the last case. In "caf\xe9" the
  // last byte opens a UTF-8 sequence that never ends.
  const Value::Dict cases[] = {
      {{"d", platform::Date::fromUnixTime(0)}},
      {{"a", array({dict({{"bytes", platform::Bytes{1}}})})}},
      {{"nan", std::nan("")}},
      {{"deep", dict({{"inf", std::numeric_limits<double>::infinity()}})}},
      {{"o", Value(std::make_shared<platform::Object>())}},
      // Not UTF-8: the platform's text type could not hold it, so it is no JSON either.
      {{"t", std::string("caf\xe9")}},
      {{std::string("\xff"), 1}},
  };
  // Inside the loop the name dict means the current case and hides the helper above.
  for (const auto& dict : cases) EXPECT_EQ(thrownBy([&] { QVKit::toJsonString(dict); }), minusOne) << Value(dict);
}

TEST(ToJsonDict, ReadsObjectsAndRefusesEverythingElse) {
  const auto read = QVKit::toJsonDict(R"({"a":1,"b":[true,null],"c":{"d":"\/x"}})");
  EXPECT_EQ(Value(read), dict({{"a", 1}, {"b", array({true, nullptr})}, {"c", dict({{"d", "/x"}})}}));
  // The kinds are checked on their own so that 1 stays an integer and true does not turn into a
  // number.
  EXPECT_EQ(read.at("a").kind(), Value::Kind::Integer);
  EXPECT_EQ(read.at("b").array()->at(0).kind(), Value::Kind::Boolean);
  EXPECT_TRUE(read.at("b").array()->at(1).isNull());

  struct Case {
    std::string text;
    std::optional<Thrown> thrown;  // the reader's error: only its domain and code are compared
  };
  // An array is valid JSON of the wrong shape and gets its own code, but a bare string or number
  // is refused by the reader, like broken text. The byte \xc3 needs a second byte that the quote
  // does not supply.
  const Case cases[] = {
      {"[1,2]", Thrown{"Json Error", -3, "JSON is not a dictionary"}},
      {std::string("{\"a\":\"\xc3\"}"), Thrown{"Json Error", -2, "Invalid UTF-8 string"}},
      {"", std::nullopt},
      {"\"text\"", std::nullopt},
      {"12", std::nullopt},
      {"{\"a\":}", std::nullopt},
      {"{} x", std::nullopt},
  };
  for (const auto& c : cases) {
    auto thrown = thrownBy([&] { QVKit::toJsonDict(c.text); });
    // Each text has to throw, also those with no expected error listed; the assertion guards the
    // dereferences below.
    ASSERT_TRUE(thrown) << c.text;
    if (c.thrown) {
      EXPECT_EQ(*thrown, *c.thrown) << c.text;
    } else {
      EXPECT_EQ(thrown->domain, "NSCocoaErrorDomain") << c.text;
      EXPECT_EQ(thrown->code, 3840) << c.text;
      EXPECT_FALSE(thrown->description.empty()) << c.text;
    }
  }
}

TEST(ToJsonDict, WhatToJsonStringWritesReadsBack) {
  // 1.5 keeps its fraction in the text. A 2.0 would be written as 2, with nothing left to mark it
  // as a real.
  const Value::Dict original{{"path", "/usr/bin"}, {"list", array({1.5, -3, "é"})}, {"flag", false}};
  for (bool pretty : {false, true}) EXPECT_EQ(QVKit::toJsonDict(QVKit::toJsonString(original, pretty)), original);
}

TEST(FilterNilValues, DropsAbsentAndNullAtEveryDepth) {
  // Only nulls are removed, not the containers they leave empty: the dictionary holding just "z"
  // stays as {}. Array elements close up, so [null, 2] becomes [2]. The doubly wrapped 5 comes out
  // as a plain 5.
  const Value::Dict input{
      {"a", QVLogNil()},
      {"b", nullptr},
      {"c", dict({{"x", QVLogNil()}, {"y", 1}})},
      {"d", array({1, QVLogNil(), nullptr, array({QVLogNil(), 2}), dict({{"z", nullptr}})})},
      {"e", QVKit::toLogValue(std::optional<std::optional<int>>(5))},
  };
  const Value::Dict expected{{"c", dict({{"y", 1}})}, {"d", array({1, array({2}), dict({})})}, {"e", 5}};
  EXPECT_EQ(QVKit::filterNilValues(input), expected);
  EXPECT_EQ(input.size(), 5u);
}

// The operators are brought in by name because the operands can be standard maps, and argument
// lookup would not search QVKit for those.
TEST(DictionaryMerge, RightEntriesReplaceLeftOnesWhole) {
  using QVKit::operator+;
  using QVKit::operator+=;
  const Value::Dict left{{"a", 1}, {"b", 2}};
  const Value::Dict right{{"b", 3}, {"c", 4}};
  EXPECT_EQ(left + right, (Value::Dict{{"a", 1}, {"b", 3}, {"c", 4}}));
  // The merge is shallow: the right "n" replaces the left one, and "x" does not survive beside
  // "y".
  EXPECT_EQ((Value::Dict{{"n", dict({{"x", 1}})}} + Value::Dict{{"n", dict({{"y", 2}})}}),
            (Value::Dict{{"n", dict({{"y", 2}})}}));
  Value::Dict changed = left;
  changed += right;
  EXPECT_EQ(changed, left + right);
  EXPECT_EQ(right, (Value::Dict{{"b", 3}, {"c", 4}}));
  std::map<int, std::string> numbers{{1, "one"}};
  numbers += std::map<int, std::string>{{1, "uno"}, {2, "dos"}};
  EXPECT_EQ(numbers, (std::map<int, std::string>{{1, "uno"}, {2, "dos"}}));
}

// Always yields a model, with "?" when the name is missing or cannot be read as text.
struct Item {
  std::string name;
  static Item fromJson(const Value::Dict& json) { return Item{QVKit::stringValue(json, "name", "?")}; }
  bool operator==(const Item&) const = default;
};

// Can refuse a dictionary by returning nullopt, which is what makes it a strict model.
struct StrictItem {
  std::string name;
  static std::optional<StrictItem> fromJson(const Value::Dict& json) {
    auto name = QVKit::string(json, "name");
    if (!name) return std::nullopt;
    return StrictItem{*name};
  }
  bool operator==(const StrictItem&) const = default;
};

// The return type of fromJson decides the concept, and a type must satisfy exactly one of the two.
static_assert(QVKit::JsonInitializable<Item> && !QVKit::JsonInitializableNullable<Item>);
static_assert(QVKit::JsonInitializableNullable<StrictItem> && !QVKit::JsonInitializable<StrictItem>);

TEST(Models, OneModelPerDictionaryOrNoneAtAll) {
  const Value d1 = dict({{"name", "first"}});
  const Value d2 = dict({{"other", 1}});
  const Value::Dict json{{"items", array({d1, d2})}, {"mixed", array({d1, "text"})}, {"scalar", 1}};

  // The second dictionary has no name. Item still makes a model of it, so two come back, while
  // StrictItem refuses it and only that one is dropped.
  EXPECT_EQ(QVKit::models<Item>(json, "items"), (std::vector<Item>{{"first"}, {"?"}}));
  EXPECT_EQ(QVKit::strictModels<StrictItem>(json, "items"), (std::vector<StrictItem>{{"first"}}));
  // A single element that is not a dictionary empties the whole result, even though the first
  // element of "mixed" is usable.
  for (const char* key : {"mixed", "scalar", "missing"}) {
    EXPECT_TRUE(QVKit::models<Item>(json, key).empty()) << key;
    EXPECT_TRUE(QVKit::strictModels<StrictItem>(json, key).empty()) << key;
  }
  // These overloads take the dictionaries directly. Two of the three lack a name, so models gives
  // 3 and strictModels gives 1.
  const std::vector<Value::Dict> elements{*d2.dict(), *d1.dict(), *d2.dict()};
  EXPECT_EQ(QVKit::models<Item>(elements).size(), 3u);
  EXPECT_EQ(QVKit::strictModels<StrictItem>(elements), (std::vector<StrictItem>{{"first"}}));
}

}  // namespace
