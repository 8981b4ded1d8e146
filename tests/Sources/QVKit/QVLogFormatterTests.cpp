/*
 * Compares the log formatter's text with exact expected strings for values, containers, bytes,
 * records and objects. Native types pass through toLogValue or straight into the print functions,
 * while small local classes supply their fields or a replacement value. Text is bare at the top
 * level and quoted inside a container, and "nil" marks an absent object or optional while "null"
 * is the default Value.
 */
#include "Sources/QVKit/QVLogFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

using platform::Value;
using QVKit::QVLogField;
using QVKit::QVPrettyPrinted;
using QVKit::toLogValue;

struct Golden {
  const char* what;
  Value value;
  std::string text;
};

void expectGoldenTexts(const std::vector<Golden>& cases) {
  // A mismatch does not stop the table; what names the failing case in the output.
  for (const Golden& c : cases) EXPECT_EQ(QVPrettyPrinted(c.value), c.text) << c.what;
}

class Node : public platform::Object, public QVKit::QVLogReflectable {
 public:
  explicit Node(std::string name) : name(std::move(name)) {}
  std::vector<QVLogField> logFields() const override {
    return {{"name", name}, {"next", next}};
  }
  std::string name;
  // Weak, so that a node pointing to itself can still be freed; an empty one prints as nil.
  std::weak_ptr<Node> next;
};

class Base : public platform::Object, public QVKit::QVLogReflectable {
 public:
  std::vector<QVLogField> logFields() const override { return {{"base", 1}}; }
};

class Derived : public Base {
 public:
  std::vector<QVLogField> logFields() const override {
    // The empty label prints as "?". The override replaces the base's list, so the base's fields
    // have to be appended here, after the own ones.
    std::vector<QVLogField> fields{{"own", 2}, {"", 3}};
    for (auto& field : Base::logFields()) fields.push_back(field);
    return fields;
  }
};

class Temperature : public platform::Object, public QVKit::QVLogRepresentable {
 public:
  // This dictionary takes the object's place in the output, so no class name appears, and it is
  // indented one level deeper than a plain dictionary would be.
  Value logValue() const override { return Value::Dict{{"celsius", 31.5}}; }
};

struct Item {};

template <class T>
class Box : public platform::Object, public QVKit::QVLogReflectable {
 public:
  std::vector<QVLogField> logFields() const override { return {{"inner", inner}}; }
  std::weak_ptr<Box> inner;
};

class Plain : public platform::Object {
 public:
  std::string description() const override { return "<Plain>"; }
};

// The innermost empty array counts as a level: nested(1) is [] and nested(3) is [[[]]].
Value nested(int levels) {
  Value value = Value::Array{};
  for (int level = 1; level < levels; ++level) value = Value::Array{value};
  return value;
}

TEST(QVLogFormatter, Leaves) {
  // The only shared pointer is a temporary that dies at the end of this statement, so the weak one
  // has expired before it is formatted.
  const std::weak_ptr<Plain> expired = std::make_shared<Plain>();
  // A whole real loses its fraction, so 2.0 and 2 print alike. The unsigned maximum lies above the
  // signed 64-bit range and must not turn negative. 1714550400 seconds are 19844 days and 8 hours
  // after the start of 1970, hence 08:00.
  expectGoldenTexts({
      {"text at the top", "plain text", "plain text"},
      {"integer", 42, "42"},
      {"negative", -7, "-7"},
      {"unsigned", std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
      {"real", 3.5, "3.5"},
      {"whole real", 2.0, "2"},
      {"Boolean", true, "true"},
      {"not a number", std::nan(""), "nan"},
      {"infinity", -std::numeric_limits<double>::infinity(), "-inf"},
      {"the null marker", Value(), "null"},
      {"an empty object reference", toLogValue(std::shared_ptr<Plain>()), "nil"},
      {"an expired weak reference", toLogValue(expired), "nil"},
      {"a web address at the top, bare", toLogValue(*platform::URL::fromString("https://example.com/a?q=1")),
       "https://example.com/a?q=1"},
      {"a file URL, its absolute text", toLogValue(platform::URL::fileURLWithPath("/A B", true)), "file:///A%20B/"},
      {"empty optional", toLogValue(std::optional<std::string>()), "nil"},
      {"full optional", toLogValue(std::optional<std::string>("x")), "x"},
      {"date", platform::Date::fromUnixTime(1714550400), "2024-05-01 08:00:00 +0000"},
      {"object without fields", Value(std::make_shared<Plain>()), "<Plain>"},
  });
}

TEST(QVLogFormatter, Containers) {
  // Dictionaries sort by key and sets by printed text, so the output does not depend on hash
  // order: 10 comes before 9 as '1' sorts before '9'. Arrays keep their order.
  expectGoldenTexts({
      {"dictionary, keys sorted", Value::Dict{{"b", "x"}, {"a", 1}}, "{\n  \"a\": 1,\n  \"b\": \"x\"\n}"},
      {"empty dictionary", Value::Dict{}, "{}"},
      {"dictionary in a dictionary", Value::Dict{{"k", Value::Dict{{"in", true}}}},
       "{\n  \"k\": {\n    \"in\": true\n  }\n}"},
      {"array in order, texts quoted", Value::Array{"b", "a", 1.5, Value()}, "[\n  \"b\",\n  \"a\",\n  1.5,\n  null\n]"},
      {"nil inside an array", toLogValue(std::vector<std::optional<int>>{std::nullopt, 4}), "[\n  nil,\n  4\n]"},
      {"empty array", Value::Array{}, "[]"},
      {"set, sorted by text", toLogValue(std::set<std::string>{"b", "a"}), "[\n  \"a\",\n  \"b\"\n]"},
      {"set sorted by printed text", toLogValue(std::unordered_set<int>{10, 9}), "[\n  10,\n  9\n]"},
      {"empty set", toLogValue(std::set<int>{}), "[]"},
      {"URL inside an array, quoted", toLogValue(std::vector<platform::URL>{*platform::URL::fromString("voltmere://")}),
       "[\n  \"voltmere://\"\n]"},
      {"absent objects inside a dictionary",
       toLogValue(std::map<std::string, std::shared_ptr<Plain>>{{"a", nullptr}, {"b", std::make_shared<Plain>()}}),
       "{\n  \"a\": nil,\n  \"b\": <Plain>\n}"},
  });
}

TEST(QVLogFormatter, DictionariesTakeKeysOfAnyTypeSortedByTheirText) {
  // Order follows the key's text and not its value: the integer keys print as -1, 10, 9, although
  // std::map holds them as -1, 9, 10. Keys are quoted whatever their type.
  expectGoldenTexts({
      {"integer keys, decimal, sorted as texts", toLogValue(std::map<int, std::string>{{9, "a"}, {10, "b"}, {-1, "c"}}),
       "{\n  \"-1\": \"c\",\n  \"10\": \"b\",\n  \"9\": \"a\"\n}"},
      {"unordered integer keys", toLogValue(std::unordered_map<std::uint64_t, int>{{2, 0}, {1, 1}}),
       "{\n  \"1\": 1,\n  \"2\": 0\n}"},
      {"Boolean keys", toLogValue(std::map<bool, int>{{true, 1}, {false, 0}}),
       "{\n  \"false\": 0,\n  \"true\": 1\n}"},
      {"floating-point keys", toLogValue(std::map<double, bool>{{1.5, true}, {-0.25, false}}),
       "{\n  \"-0.25\": false,\n  \"1.5\": true\n}"},
      {"text keys of another type", toLogValue(std::unordered_map<std::string_view, int>{{"b", 2}, {"a", 1}}),
       "{\n  \"a\": 1,\n  \"b\": 2\n}"},
      {"empty", toLogValue(std::map<int, int>{}), "{}"},
      {"nested under an integer key", toLogValue(std::map<int, std::map<int, int>>{{1, {{2, 3}}}}),
       "{\n  \"1\": {\n    \"2\": 3\n  }\n}"},
  });
}

TEST(QVLogFormatter, PrettyPrintedTakesSetsDictionariesArraysAndObjects) {
  EXPECT_EQ(QVPrettyPrinted(std::set<int>{3, 1}), "[\n  1,\n  3\n]");
  EXPECT_EQ(QVKit::prettyPrinted(std::unordered_set<std::string>{"b", "a"}), "[\n  \"a\",\n  \"b\"\n]");
  EXPECT_EQ(QVKit::prettyPrinted(std::map<int, int>{{1, 2}}), "{\n  \"1\": 2\n}");
  EXPECT_EQ(QVKit::prettyPrinted(std::vector<int>{1}), "[\n  1\n]");
  EXPECT_EQ(QVKit::prettyPrinted(std::make_shared<Plain>()), "<Plain>");
  EXPECT_EQ(QVPrettyPrinted(*platform::URL::fromString("voltmere://")), "voltmere://");
}

TEST(QVLogFormatter, NestingStopsAtTwelveLevels) {
  std::string expected;
  // Twelve brackets open, each followed by the indent of the next level, from 2 up to 24 spaces.
  // The marker then stands where the thirteenth array would be, and the closing brackets step back
  // from 22 spaces to 0.
  for (int level = 0; level < 12; ++level) expected += "[\n" + std::string(2 * (level + 1), ' ');
  expected += "<最大展开深度>";
  for (int level = 11; level >= 0; --level) expected += "\n" + std::string(2 * level, ' ') + "]";
  EXPECT_EQ(QVPrettyPrinted(nested(13)), expected);
  EXPECT_EQ(QVPrettyPrinted(nested(12)).find("<最大展开深度>"), std::string::npos);
}

TEST(QVLogFormatter, Bytes) {
  auto bytes = [](std::string_view text) { return Value(platform::Bytes(text.begin(), text.end())); };
  // JSON is recognized and laid out again, other UTF-8 text is shown as it is, and for the rest
  // just the size is given. Empty data counts as text, which leaves two spaces between the
  // brackets.
  expectGoldenTexts({
      {"JSON object", bytes(R"({"a":"b"})"), "DATA:【 {\n    \"a\": \"b\"\n  } 】"},
      {"JSON fragment", bytes("12"), "DATA:【 12 】"},
      {"JSON text fragment", bytes(R"("hi")"), "DATA:【 \"hi\" 】"},
      {"UTF-8 text", bytes("电池 ok"), "DATA:【 电池 ok 】"},
      {"not UTF-8", Value(platform::Bytes{0xFF, 0xFE}), "DATA:【 2 bytes 】"},
      {"empty", bytes(""), "DATA:【  】"},
  });
}

TEST(QVLogFormatter, RecordsAndObjects) {
  auto derived = std::make_shared<Derived>();
  // Record fields keep the order given, y before x, where a dictionary would sort them. The third
  // argument of record is the text printed when there are no fields.
  expectGoldenTexts({
      {"record fields in declaration order", QVKit::record("Point", {{"y", 2}, {"x", "1"}}),
       "Point {\n  \"y\": 2,\n  \"x\": \"1\"\n}"},
      {"record without fields", QVKit::record("Empty", {}, "Empty()"), "Empty()"},
      {"own fields before the base's, unlabelled as ?", Value(derived),
       "Derived {\n  \"own\": 2,\n  \"?\": 3,\n  \"base\": 1\n}"},
      {"representable, one level deeper", Value(std::make_shared<Temperature>()), "{\n    \"celsius\": 31.5\n  }"},
      {"record inside a dictionary", Value::Dict{{"p", QVKit::record("P", {{"x", 1}})}},
       "{\n  \"p\": P {\n    \"x\": 1\n  }\n}"},
  });
}

TEST(QVLogFormatter, CyclesAreCutButRepeatsPrintInFull) {
  auto node = std::make_shared<Node>("a");
  // This makes the smallest cycle: the node is met again while it is still being printed, and a
  // marker with its type name replaces it. The leaf below is met twice but never inside itself, so
  // it prints in full both times.
  node->next = node;
  EXPECT_EQ(QVPrettyPrinted(Value(node)), "Node {\n  \"name\": \"a\",\n  \"next\": <循环引用: Node>\n}");

  auto leaf = std::make_shared<Node>("leaf");
  EXPECT_EQ(QVPrettyPrinted(Value::Array{Value(leaf), Value(leaf)}),
            "[\n  Node {\n    \"name\": \"leaf\",\n    \"next\": nil\n  },\n"
            "  Node {\n    \"name\": \"leaf\",\n    \"next\": nil\n  }\n]");
}

TEST(QVLogFormatter, AGenericTypeIsNamedWithItsArguments) {
  auto box = std::make_shared<Box<Item>>();
  // The cycle brings out the type name in both places, the heading and the marker, each with its
  // argument and without a namespace.
  box->inner = box;
  EXPECT_EQ(QVPrettyPrinted(box), "Box<Item> {\n  \"inner\": <循环引用: Box<Item>>\n}");
}

TEST(QVLogFormatter, PrettyPrintedIsTheTopLevelText) {
  Value::Dict dict{{"a", "x"}};
  EXPECT_EQ(QVKit::prettyPrinted(dict), "{\n  \"a\": \"x\"\n}");
  EXPECT_EQ(QVKit::prettyPrinted(Value::Array{}), "[]");
  EXPECT_EQ(QVKit::prettyPrinted(platform::Bytes{'7'}), "DATA:【 7 】");
}

}  // namespace
