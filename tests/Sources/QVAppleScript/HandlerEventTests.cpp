// Script names and the event of a handler call.

#include "Sources/QVAppleScript/HandlerEvent.h"

#include <gtest/gtest.h>

#include <cstring>

namespace QVAppleScript {
namespace {

using platform::NSAppleEventDescriptor;
using platform::Value;

// The ending is compared with its case, so "a.SCPT" gets a second one. Nothing else is altered:
// "../a" keeps its dots, and refusing such a name is left to isSingleComponent().
TEST(ScriptNames, TheExtensionIsAddedUnlessTheNameEndsWithItExactly) {
  const std::pair<const char*, const char*> names[] = {
      {"a", "a.scpt"}, {"a.scpt", "a.scpt"}, {"a.SCPT", "a.SCPT.scpt"}, {"../a", "../a.scpt"}, {"", ".scpt"},
  };
  for (const auto& [given, formed] : names) EXPECT_EQ(scriptFileName(given), formed) << given;
}

TEST(ScriptNames, OnlyOnePathComponentIsEverJoinedToAFolder) {
  for (const char* name : {"a.scpt", ".scpt", "...scpt", "a b", "Grüße.scpt"}) EXPECT_TRUE(isSingleComponent(name)) << name;
  // The length 3 keeps the NUL byte inside the string; built from the plain literal it would end
  // after "a" and be a valid component.
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "../x", "a/b", "/a", "a/", std::string("a\0b", 3)})
    EXPECT_FALSE(isSingleComponent(name)) << name;
}

// Reads the data as two 32-bit words in the machine's own byte order. A wrong size is reported but
// does not stop the test, so the copy is limited to the smaller size and missing words stay 0.
std::pair<std::uint32_t, std::uint32_t> words(const platform::Bytes& bytes) {
  std::uint32_t pair[2] = {};
  EXPECT_EQ(bytes.size(), sizeof pair);
  std::memcpy(pair, bytes.data(), std::min(bytes.size(), sizeof pair));
  return {pair[0], pair[1]};
}

TEST(HandlerEvent, IsASubroutineCallAimedAtThisProcess) {
  auto event = makeAppleEvent("greet", std::nullopt);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->eventClass(), 0x61736372u) << "'ascr'";
  EXPECT_EQ(event->eventID(), 0x70736272u) << "'psbr'";
  EXPECT_EQ(event->returnID(), -1);
  EXPECT_EQ(event->transactionID(), 0);
  auto target = event->attributeDescriptorForKeyword(platform::keyAddressAttr);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->descriptorType(), platform::fourCharCode("psn "));
  // High word 0 with low word 2 is the process serial number that stands for the current process.
  EXPECT_EQ(words(target->data()), (std::pair<std::uint32_t, std::uint32_t>{0, 2}));
  EXPECT_EQ(event->paramDescriptorForKeyword(platform::fourCharCode("snam"))->stringValue(), "greet");
  auto direct = event->paramDescriptorForKeyword(platform::fourCharCode("----"));
  ASSERT_TRUE(direct);
  EXPECT_TRUE(direct->isList());
  EXPECT_EQ(direct->numberOfItems(), 0) << "no list: an empty one";
  // Absent arguments and an empty list give the same event: the direct object is there in both
  // cases and holds no items.
  EXPECT_EQ(makeAppleEvent("greet", Arguments{})->paramDescriptorForKeyword(platform::keyDirectObject)->numberOfItems(), 0);
  // Without a handler name, absent or empty, there is no event at all, whatever the arguments are.
  EXPECT_FALSE(makeAppleEvent(std::nullopt, Arguments{true}));
  EXPECT_FALSE(makeAppleEvent("", Arguments{true}));
}

struct ArgumentRow {
  const char* name;
  Arguments arguments;
  std::vector<std::pair<platform::DescType, std::string>> items;  // type and what it reads as
};

// Turns an item into text by its descriptor type, so that one table can hold every kind. Booleans
// and integers take the last line, hence "1" for true; doubles print with six decimals, hence
// "2.500000" for 2.5.
std::string reading(const NSAppleEventDescriptor& item) {
  if (item.descriptorType() == platform::typeUnicodeText) return *item.stringValue();
  if (item.descriptorType() == platform::typeIEEE64BitFloatingPoint) return std::to_string(item.doubleValue());
  if (item.descriptorType() == platform::typeFileURL) return item.fileURLValue()->path();
  if (item.descriptorType() == platform::typeLongDateTime) return std::to_string(item.dateValue()->unixTime());
  return std::to_string(item.int32Value());
}

TEST(HandlerEvent, ArgumentsBecomeDescriptorsAtTheirOwnPositions) {
  using platform::typeBoolean, platform::typeIEEE64BitFloatingPoint, platform::typeSInt32,
      platform::typeUnicodeText;
  const auto file = platform::URL::fileURLWithPath("/Users/ann/a b.txt", false);
  // An argument of an unlisted kind is dropped without leaving a gap: 1, an array, 3 gives two
  // items with 3 at position 2. Integers keep their low 32 bits read as signed: 2^32 + 7 gives 7,
  // while 0xffffffff and -2^32 - 1 both give -1.
  const ArgumentRow rows[] = {
      {"true, 2.5, 7 and a text",
       {true, 2.5, 7, "text"},
       {{typeBoolean, "1"}, {typeIEEE64BitFloatingPoint, "2.500000"}, {typeSInt32, "7"}, {typeUnicodeText, "text"}}},
      {"an unlisted kind between two: the next is still inserted",
       {1, Value::Array{}, 3},
       {{typeSInt32, "1"}, {typeSInt32, "3"}}},
      {"data, null and a dictionary are no arguments", {Value(platform::Bytes{1}), Value(), Value::Dict{}}, {}},
      {"the low 32 bits of a wider number",
       {(std::int64_t{1} << 32) + 7, std::uint64_t{0xffffffff}, -(std::int64_t{1} << 32) - 1},
       {{typeSInt32, "7"}, {typeSInt32, "-1"}, {typeSInt32, "-1"}}},
      {"a file URL, not another URL",
       {file, *platform::URL::fromString("https://example.com/a")},
       {{platform::typeFileURL, "/Users/ann/a b.txt"}}},
      {"a date", {platform::Date::fromUnixTime(1748736000)}, {{platform::typeLongDateTime, "1748736000.000000"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto event = makeAppleEvent("f", row.arguments);
    auto direct = event->paramDescriptorForKeyword(platform::keyDirectObject);
    // The count is asserted first, since the loop below dereferences an item for every expected
    // row.
    ASSERT_EQ(direct->numberOfItems(), static_cast<long>(row.items.size()));
    for (std::size_t index = 0; index < row.items.size(); ++index) {
      // Descriptor lists count from 1, the expected rows from 0.
      auto item = direct->descriptorAtIndex(static_cast<long>(index) + 1);
      EXPECT_EQ(item->descriptorType(), row.items[index].first);
      EXPECT_EQ(reading(*item), row.items[index].second);
    }
  }
}

}  // namespace
}  // namespace QVAppleScript
