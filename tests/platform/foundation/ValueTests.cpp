/*
 * Pins down the behaviour of Value: the kind it takes from each C++ type, exact and lenient reads,
 * equality, and the text it prints. Most tests are tables of rows checked in a loop, so a new case
 * is usually one more line. Two strictnesses run through the file. Exact reads and identical
 * insist on the same kind, while lenient reads and == work across the number kinds. The last two
 * tests fix the printed form, first for single values and shallow containers and then for nested
 * ones, where quoting and indentation come in.
 */
#include "platform/foundation/Value.h"

#include "platform/foundation/Object.h"
#include "tests/platform/foundation/ValueKinds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Bytes;
using platform::Date;
using platform::Value;
using Kind = Value::Kind;
using valuetests::kindTree;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
constexpr auto uint64Max = std::numeric_limits<std::uint64_t>::max();

// Adds nothing to Object, so its equality is the inherited one: the tables expect two separate
// widgets to differ and one widget to equal itself.
class Widget : public platform::Object {};

class Named : public platform::Object {
 public:
  explicit Named(std::string name) : name_(std::move(name)) {}
  // The cast gives null for an object of another class, which then counts as unequal instead of
  // being read as a Named.
  bool isEqual(const Object& other) const override {
    auto named = dynamic_cast<const Named*>(&other);
    return named && named->name_ == name_;
  }
  std::string description() const override { return "<Named " + name_ + ">"; }

 private:
  std::string name_;
};

TEST(Value, RemembersTheKindItWasMadeFrom) {
  struct Row {
    Value value;
    Kind kind;
  };
  // A null C string or shared pointer becomes Null instead of an empty String or Object. Signed
  // and unsigned integers of each width listed stay apart as Integer and Unsigned, a char counts
  // as Integer, and float shares Real with double.
  const std::vector<Row> rows = {
      {Value(), Kind::Null},
      {nullptr, Kind::Null},
      {static_cast<const char*>(nullptr), Kind::Null},
      {std::shared_ptr<platform::Object>(), Kind::Null},
      {true, Kind::Boolean},
      {5, Kind::Integer},
      {std::int8_t{-1}, Kind::Integer},
      {5LL, Kind::Integer},
      {'a', Kind::Integer},
      {5u, Kind::Unsigned},
      {std::uint8_t{200}, Kind::Unsigned},
      {std::size_t{7}, Kind::Unsigned},
      {1.5f, Kind::Real},
      {2.0, Kind::Real},
      {"x", Kind::String},
      {std::string("x"), Kind::String},
      {std::string_view("x"), Kind::String},
      {Bytes{1, 2}, Kind::Data},
      {Date{1}, Kind::Date},
      {Value::Array{}, Kind::Array},
      {Value::Dict{}, Kind::Dictionary},
      {std::make_shared<Widget>(), Kind::Object},
  };
  for (const auto& row : rows) EXPECT_EQ(row.value.kind(), row.kind) << row.value.description();

  // The comma after each element, the last included, comes from kindTree and belongs to the
  // expected text.
  EXPECT_EQ(kindTree(Value::Dict{{"a", 1}, {"b", "x"}, {"c", Value::Array{1, "two", 3.0, false, 4u}}}),
            "Dictionary{a:Integer,b:String,c:Array[Integer,String,Real,Boolean,Unsigned,],}");
}

TEST(Value, ExactReadsAnswerOnlyForTheirOwnKindAndContainersCanBeBuiltInPlace) {
  Value integer = 5;
  // Exact reads do not convert: 5 is an Integer, so even the unsigned and real reads come back
  // empty. The non-number reads signal a wrong kind with a null pointer, the number reads with
  // nullopt.
  EXPECT_EQ(integer.integer(), 5);
  EXPECT_EQ(integer.unsignedInteger(), std::nullopt);
  EXPECT_EQ(integer.real(), std::nullopt);
  EXPECT_EQ(integer.boolean(), std::nullopt);
  EXPECT_EQ(integer.string(), nullptr);
  EXPECT_TRUE(integer.isNumber());
  EXPECT_EQ(Value(5u).unsignedInteger(), 5u);
  EXPECT_EQ(Value(5u).integer(), std::nullopt);
  EXPECT_FALSE(Value("5").isNumber());
  EXPECT_TRUE(Value().isNull());

  // dict, find, array and string return pointers into the value itself, not copies. That is why
  // the pushed 80 and the appended " care" are seen by the later lookups.
  Value settings = Value::Dict{{"name", "battery"}};
  (*settings.dict())["limits"] = Value::Array{};
  settings.find("limits")->array()->push_back(80);
  *settings.find("name")->string() += " care";
  ASSERT_NE(settings.find("limits"), nullptr);
  EXPECT_EQ(*settings.find("limits"), Value(Value::Array{80}));
  EXPECT_EQ(*settings.find("name")->string(), "battery care");
  EXPECT_EQ(settings.find("missing"), nullptr);
  EXPECT_EQ(Value(Value::Array{1}).find("name"), nullptr) << "not a dictionary";

  auto widget = std::make_shared<Widget>();
  EXPECT_EQ(Value(widget).object(), widget);
  EXPECT_EQ(Value(1).object(), nullptr);
}

TEST(Value, LenientNumberReadsConvertAcrossKindsAndSaturate) {
  struct Row {
    Value value;
    double asDouble;
    std::int64_t asInt64;
    std::uint64_t asUInt64;
    bool asBool;
  };
  // Conversion to an integer drops the fraction and then stops at the ends of the range: -2.9
  // gives -2 signed but 0 unsigned, and 1e300 gives the maximum of each type. 2^63 is one too many
  // for the signed type and fits the unsigned one. NaN becomes 0 and false, while 0.25 is true
  // although its integer is 0. A string is never parsed here, so "5" reads as 0.
  const std::vector<Row> rows = {
      {true, 1, 1, 1, true},
      {false, 0, 0, 0, false},
      {-1, -1, -1, 0, true},
      {uint64Max, 18446744073709551615.0, int64Max, uint64Max, true},
      {2.9, 2.9, 2, 2, true},
      {-2.9, -2.9, -2, 0, true},
      {0.25, 0.25, 0, 0, true},
      {0.0, 0, 0, 0, false},
      {nan, nan, 0, 0, false},
      {1e300, 1e300, int64Max, uint64Max, true},
      {-infinity, -infinity, int64Min, 0, true},
      {9223372036854775808.0, 9223372036854775808.0, int64Max, 9223372036854775808u, true},
      {"5", 0, 0, 0, false},
      {Value(), 0, 0, 0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value.description());
    // NaN does not equal itself in an ordinary comparison, so the row with NaN needs this matcher.
    EXPECT_THAT(row.value.doubleValue(), testing::NanSensitiveDoubleEq(row.asDouble));
    EXPECT_EQ(row.value.longLongValue(), row.asInt64);
    EXPECT_EQ(row.value.unsignedValue(), row.asUInt64);
    EXPECT_EQ(row.value.boolValue(), row.asBool);
  }
}

// Identical is the stricter column: the same kind all through, reals bit for bit, the very same object.
TEST(Value, EqualityComparesNumbersExactlyAcrossKindsAndEverythingElseWithinItsKind) {
  auto widget = std::make_shared<Widget>();
  struct Row {
    Value a;
    Value b;
    bool equal;
    bool identical;
  };
  // Numbers of different kinds are compared by exact value, not by converting one side to double.
  // 2^53 + 1 is 9007199254740993, which as a double would round to 9007199254740992 and wrongly
  // match that row's other side. Likewise the largest signed integer is one less than the 2^63 its
  // double literal rounds to. Unlike in plain C++, NaN equals NaN; 0.0 and -0.0 are equal but not
  // identical, because their sign bits differ. A boolean counts as the number 1 or 0.
  const std::vector<Row> rows = {
      {true, 1, true, false},
      {false, 0, true, false},
      {true, 2, false, false},
      {true, 1.0, true, false},
      {1, 1.0, true, false},
      {-1, -1.0, true, false},
      {1u, 1, true, false},
      {uint64Max, -1, false, false},
      {int64Max, 9223372036854775807.0, false, false},  // the double is 2^63
      {std::uint64_t{1} << 63, 9223372036854775808.0, true, false},
      {(std::int64_t{1} << 53) + 1, 9007199254740992.0, false, false},
      {0.5, 0, false, false},
      {nan, nan, true, true},
      {0.0, -0.0, true, false},
      {"1", 1, false, false},
      {"a", "a", true, true},
      {"a", "b", false, false},
      {Bytes{'a', 'b'}, "ab", false, false},
      {Bytes{1, 2}, Bytes{1, 2}, true, true},
      {Date{1}, Date{1}, true, true},
      {Date{1}, Date{2}, false, false},
      {Date{1}, 1.0, false, false},
      {Value(), Value(), true, true},
      {Value(), 0, false, false},
      {Value(), "", false, false},
      {Value::Array{1, "x"}, Value::Array{1.0, "x"}, true, false},
      {Value::Array{1}, Value::Array{1, 2}, false, false},
      {Value::Dict{{"a", 1}}, Value::Dict{{"a", true}}, true, false},
      {Value::Dict{{"a", 1}}, Value::Dict{{"b", 1}}, false, false},
      {Value::Array{}, Value::Dict{}, false, false},
      {widget, widget, true, true},
      {widget, std::make_shared<Widget>(), false, false},
      {std::make_shared<Named>("x"), std::make_shared<Named>("x"), true, false},
      {std::make_shared<Named>("x"), "x", false, false},
      {Value::Dict{{"a", Value::Array{1, "x"}}}, Value::Dict{{"a", Value::Array{1, "x"}}}, true, true},
      {Value::Dict{{"a", Value::Array{1, "x"}}}, Value::Dict{{"a", Value::Array{1u, "x"}}}, true, false},
  };
  // Both orders are tried because == and identical must be symmetric, and each pairing of kinds
  // can take a different path in each direction.
  for (const auto& row : rows) {
    EXPECT_EQ(row.a == row.b, row.equal) << row.a.description() << " vs " << row.b.description();
    EXPECT_EQ(row.b == row.a, row.equal) << row.b.description() << " vs " << row.a.description();
    EXPECT_EQ(identical(row.a, row.b), row.identical) << row.a.description() << " vs " << row.b.description();
    EXPECT_EQ(identical(row.b, row.a), row.identical) << row.b.description() << " vs " << row.a.description();
  }
}

TEST(Value, LeavesDescribeThemselvesAsFoundationDoes) {
  Bytes counting(40);
  // Each byte holds its own index, so the printed digits show which positions were kept.
  for (std::size_t index = 0; index < counting.size(); ++index) counting[index] = static_cast<std::uint8_t>(index);
  // At 32 bytes the data is still printed in full. The 40-byte value is shortened to its first 24
  // bytes (00 to 17 in hex), an ellipsis and its last 8 (20 to 27).
  Bytes thirtyTwo(counting.begin(), counting.begin() + 32);
  struct Row {
    Value value;
    std::string description;
  };
  // Reals print with as many digits as it takes to read the same double back: 0.1 stays short,
  // while 0.1 + 0.2 needs 17 digits. The exponent form starts at 1e17 and below 0.0001. A date
  // half a second before 1970 is rounded down to 23:59:59, not towards zero. Strings at the top
  // level print without quotes, and dictionary entries come out sorted by key.
  const std::vector<Row> rows = {
      {Value(), "<null>"},
      {true, "1"},
      {false, "0"},
      {int64Min, "-9223372036854775808"},
      {uint64Max, "18446744073709551615"},
      {1.0, "1"},
      {0.1, "0.1"},
      {1e20, "1e+20"},
      {-2.5, "-2.5"},
      {1.0 / 3, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {100000.0, "100000"},
      {1e16, "10000000000000000"},
      {1e17, "1e+17"},
      {1.5e-5, "1.5e-05"},
      {0.0001, "0.0001"},
      {123456789.125, "123456789.125"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {-0.0, "-0"},
      {nan, "nan"},
      {-infinity, "-inf"},
      {"a b", "a b"},
      {Bytes{}, "{length = 0, bytes = 0x}"},
      {Bytes{0x01, 0xab, 0xff}, "{length = 3, bytes = 0x01abff}"},
      {thirtyTwo, "{length = 32, bytes = 0x000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f}"},
      {counting, "{length = 40, bytes = 0x000102030405060708090a0b0c0d0e0f1011121314151617 ... 2021222324252627}"},
      {Date{820063441}, "2026-12-27 11:24:01 +0000"},
      {Date{0}, "2001-01-01 00:00:00 +0000"},
      {Date::fromUnixTime(-0.5), "1969-12-31 23:59:59 +0000"},
      {Date{nan}, "nan"},
      {std::make_shared<Named>("x"), "<Named x>"},
      {Value::Array{}, "(\n)"},
      {Value::Dict{}, "{\n}"},
      {Value::Array{1, 2}, "(\n    1,\n    2\n)"},
      {Value::Dict{{"b", "x"}, {"a", 1}}, "{\n    a = 1;\n    b = x;\n}"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.value.description(), row.description);
}

TEST(Value, NestedContainersDescribeInTheOldStylePropertyListForm) {
  // The entries are listed here out of order on purpose for the check: the expected text has them
  // sorted by key.
  Value value = Value::Dict{
      {"name", "涓流充电"},
      {"level", 80},
      {"ratio", 0.5},
      {"negative", -1},
      {"on", true},
      {"list", Value::Array{1, "two words", Value::Array{}, Value::Dict{{"k", Value()}}}},
      {"empty", Value::Dict{}},
      {"blob", Bytes{1, 2, 255}},
      {"when", Date{0}},
      {"key with space", "say \"hi\"\n"},
      {"object", std::make_shared<Named>("x")},
  };
  // Inside a container, text with characters such as spaces, "-", ".", "<" or non-ASCII letters is
  // quoted, which also applies to numbers: 80 stays bare, "-1" and "0.5" do not. Data is printed
  // bare. A nested container puts the indentation of its own level before its opening bracket, on
  // top of what precedes it: "list =" is followed by one space and four more, and the inner array
  // in the list gets eight spaces as an element and eight of its own.
  EXPECT_EQ(value.description(),
            "{\n"
            "    blob = {length = 3, bytes = 0x0102ff};\n"
            "    empty =     {\n"
            "    };\n"
            "    \"key with space\" = \"say \\\"hi\\\"\\n\";\n"
            "    level = 80;\n"
            "    list =     (\n"
            "        1,\n"
            "        \"two words\",\n"
            "                (\n"
            "        ),\n"
            "                {\n"
            "            k = \"<null>\";\n"
            "        }\n"
            "    );\n"
            "    name = \"涓流充电\";\n"
            "    negative = \"-1\";\n"
            "    object = \"<Named x>\";\n"
            "    on = 1;\n"
            "    ratio = \"0.5\";\n"
            "    when = \"2001-01-01 00:00:00 +0000\";\n"
            "}");
}

}  // namespace
