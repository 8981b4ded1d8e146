// Descriptors as values, and their one property-list form.

#include "platform/applescript/NSAppleEventDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/applescript/DescriptorPropertyList.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/ScopedTimeZone.h"

namespace platform {
namespace {

using Descriptor = NSAppleEventDescriptor;

// Four characters become one 32-bit number: 'a' is 0x61 and fills the top byte, then 's' 0x73, 'c'
// 0x63 and 'r' 0x72. The std::string form can fail and so returns an optional, as does the way
// back to text.
TEST(AppleEventCodes, PackTheFirstCharacterHighest) {
  EXPECT_EQ(fourCharCode("ascr"), 0x61736372u);
  // The trailing space is one of the four characters and must not be trimmed.
  EXPECT_EQ(fourCharCode(std::string("psn ")), fourCharCode("psn "));
  EXPECT_EQ(fourCharText(keyDirectObject), "----");
  // All four bytes are control characters, so the code has no text form.
  EXPECT_FALSE(fourCharText(0x01020304));
  EXPECT_FALSE(fourCharCode(std::string("abc")));
  // 0x7f is a control character too. The literal is split because the hex escape would otherwise
  // take the "c" as another digit.
  EXPECT_FALSE(fourCharCode(std::string("ab\x7f" "c")));
}

TEST(NSAppleEventDescriptor, AtomsKeepThePlatformsBytesAndReadBack) {
  auto text = Descriptor::descriptorWithString("Grüße ✓");
  EXPECT_EQ(text->descriptorType(), typeUnicodeText);
  // The text has seven characters, the space included, and each fits one 16-bit unit. That makes
  // 14 bytes, with no byte-order mark in front and no zero at the end.
  EXPECT_EQ(text->data().size(), 7u * 2) << "native UTF-16";
  EXPECT_EQ(text->stringValue(), "Grüße ✓");

  auto yes = Descriptor::descriptorWithBoolean(true);
  EXPECT_EQ(yes->data(), Bytes{1});
  EXPECT_TRUE(yes->booleanValue());

  auto real = Descriptor::descriptorWithDouble(2.5);
  EXPECT_EQ(real->descriptorType(), typeIEEE64BitFloatingPoint);
  EXPECT_EQ(real->doubleValue(), 2.5);
  // Reading a real number as an integer drops its fraction.
  EXPECT_EQ(real->int32Value(), 2);

  auto integer = Descriptor::descriptorWithInt32(-7);
  EXPECT_EQ(integer->descriptorType(), typeSInt32);
  std::int32_t stored;
  // The bytes are in the machine's own order. They are copied out because a byte buffer need not
  // be aligned for an integer.
  std::memcpy(&stored, integer->data().data(), sizeof stored);
  EXPECT_EQ(stored, -7);
  EXPECT_EQ(integer->doubleValue(), -7.0);
  // Numbers convert among themselves, but a number asked for its text gives nothing.
  EXPECT_FALSE(integer->stringValue()) << "text only from text";

  auto url = Descriptor::descriptorWithFileURL(URL::fileURLWithPath("/Users/ann/My Scripts/a.scpt", false));
  EXPECT_EQ(url->descriptorType(), typeFileURL);
  // Stored as the URL's text with the space escaped, again without a closing zero.
  EXPECT_EQ(std::string(url->data().begin(), url->data().end()), "file:///Users/ann/My%20Scripts/a.scpt");
  EXPECT_EQ(url->fileURLValue(), URL::fileURLWithPath("/Users/ann/My Scripts/a.scpt", false));
}

TEST(NSAppleEventDescriptor, DatesAreWholeLocalSecondsSince1904) {
  // Pins the local zone at eight hours ahead of UTC, so the expected number does not depend on the
  // machine running the test.
  testsupport::ScopedTimeZone zone("Asia/Shanghai");
  const Date date = Date::fromUnixTime(1748736000.75);  // 2025-06-01T00:00:00.75Z
  auto descriptor = Descriptor::descriptorWithDate(date);
  EXPECT_EQ(descriptor->descriptorType(), typeLongDateTime);
  std::int64_t seconds;
  ASSERT_EQ(descriptor->data().size(), sizeof seconds);
  std::memcpy(&seconds, descriptor->data().data(), sizeof seconds);
  // 2082844800 is the number of seconds from the start of 1904 to the start of 1970 (24107 days).
  // With the eight hours of local time added, the sum is 3831609600; the 0.75 is dropped.
  EXPECT_EQ(seconds, std::int64_t{1748736000} + 2082844800 + 8 * 3600);
  // Reading takes the zone offset off again, so the moment is the same apart from the lost
  // fraction.
  EXPECT_EQ(descriptor->dateValue(), Date::fromUnixTime(1748736000));
}

// Inserting at a position moves later items back and replaces nothing. The list grows from 1 to 1,
// 3 (position 0 appends), then 1, 2, 3, then 1, 2, 3, 4, as position 9 is past the end. Reading is
// stricter: position 0 and positions past the end give null.
TEST(NSAppleEventDescriptor, ListPositionsCountFromOneAndThePastEndAppends) {
  auto list = Descriptor::listDescriptor();
  list->insertDescriptor(Descriptor::descriptorWithInt32(1), 1);
  list->insertDescriptor(Descriptor::descriptorWithInt32(3), 0);
  list->insertDescriptor(Descriptor::descriptorWithInt32(2), 2);
  list->insertDescriptor(Descriptor::descriptorWithInt32(4), 9);
  ASSERT_EQ(list->numberOfItems(), 4);
  for (long index = 1; index <= 4; ++index) EXPECT_EQ(list->descriptorAtIndex(index)->int32Value(), index);
  EXPECT_FALSE(list->descriptorAtIndex(0));
  EXPECT_FALSE(list->descriptorAtIndex(5));
}

// Builds an event with a target, a handler name and arguments that hold a Boolean, a nested list
// and bytes of a type with no special meaning here. Each call makes a new tree, so a test can
// change one and compare it with another.
Descriptor::Ref sampleEvent() {
  // The target's data is these two numbers in memory order, eight bytes in all.
  const std::uint32_t psn[2] = {0, kCurrentProcess};
  Bytes target(sizeof psn);
  std::memcpy(target.data(), psn, sizeof psn);
  auto event = Descriptor::appleEventWithEventClass(
      kASAppleScriptSuite, kASSubroutineEvent,
      Descriptor::descriptorWithDescriptorType(typeProcessSerialNumber, target), kAutoGenerateReturnID,
      kAnyTransactionID);
  event->setParamDescriptor(Descriptor::descriptorWithString("greet"), keyASSubroutineName);
  auto arguments = Descriptor::listDescriptor();
  arguments->insertDescriptor(Descriptor::descriptorWithBoolean(false), 0);
  auto nested = Descriptor::listDescriptor();
  nested->insertDescriptor(Descriptor::descriptorWithDouble(-0.5), 0);
  arguments->insertDescriptor(nested, 0);
  arguments->insertDescriptor(Descriptor::descriptorWithDescriptorType(fourCharCode("abcd"), Bytes{9, 8, 7}), 0);
  event->setParamDescriptor(arguments, keyDirectObject);
  return event;
}

TEST(DescriptorPropertyList, AnEventTreeComesBackEqual) {
  auto event = sampleEvent();
  auto bytes = DescriptorPropertyList::serialize(*event);
  ASSERT_TRUE(bytes);
  auto back = DescriptorPropertyList::parse(*bytes);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(*event));
  EXPECT_EQ(back->eventClass(), kASAppleScriptSuite);
  EXPECT_EQ(back->returnID(), kAutoGenerateReturnID);
  EXPECT_EQ(back->paramDescriptorForKeyword(keyASSubroutineName)->stringValue(), "greet");
  EXPECT_TRUE(sameDescriptor(back->attributeDescriptorForKeyword(keyAddressAttr),
                             event->attributeDescriptorForKeyword(keyAddressAttr)));
  auto changed = sampleEvent();
  // The parameter handed back is the event's own list and not a copy, so this insertion changes
  // the event itself.
  changed->paramDescriptorForKeyword(keyDirectObject)->insertDescriptor(Descriptor::nullDescriptor(), 0);
  EXPECT_FALSE(changed->isEqual(*event));
}

TEST(DescriptorPropertyList, TheFormIsTheDocumentedDictionary) {
  auto list = Descriptor::listDescriptor();
  list->insertDescriptor(Descriptor::descriptorWithBoolean(true), 0);
  const Value expected = Value::Dict{
      {"type", "list"}, {"items", Value::Array{Value::Dict{{"type", "bool"}, {"data", Bytes{1}}}}}};
  EXPECT_EQ(DescriptorPropertyList::propertyList(*list), expected);
  // The dictionary writes type codes as text, so a descriptor whose code has none cannot be
  // written at all.
  EXPECT_FALSE(DescriptorPropertyList::propertyList(*Descriptor::descriptorWithDescriptorType(0x00000001, {})))
      << "a code without a text form";
}

TEST(DescriptorPropertyList, ReadingIsStrict) {
  // The valid starting point for the altered atoms below. Its empty data is allowed, so a refusal
  // comes from the alteration.
  const Value atom = Value::Dict{{"type", "utxt"}, {"data", Bytes{}}};
  const Value event = *DescriptorPropertyList::propertyList(*sampleEvent());
  // Takes the form by value and alters that copy, as does the helper after it, so the shared forms
  // stay intact from one table row to the next.
  auto with = [](Value form, const std::string& key, Value value) {
    (*form.dict())[key] = std::move(value);
    return form;
  };
  auto without = [](Value form, const std::string& key) {
    form.dict()->erase(key);
    return form;
  };
  // The rows built from the atom or the event change one thing in a valid form. The return ID of
  // 40000 is past 32767, the largest signed 16-bit number. The Boolean and integer rows have a
  // known type but data of the wrong size.
  const std::pair<const char*, Value> refused[] = {
      {"not a dictionary", Value::Array{}},
      {"no type", without(atom, "type")},
      {"a short code", with(atom, "type", "utx")},
      {"a code that is no text", with(atom, "type", 1)},
      {"data that is no data", with(atom, "data", "text")},
      {"an extra key", with(atom, "items", Value::Array{})},
      {"a Boolean of two bytes", Value::Dict{{"type", "bool"}, {"data", Bytes{1, 0}}}},
      {"an integer of eight bytes", Value::Dict{{"type", "long"}, {"data", Bytes(8)}}},
      {"a list without items", Value::Dict{{"type", "list"}, {"data", Bytes{}}}},
      {"a list with a bad item", Value::Dict{{"type", "list"}, {"items", Value::Array{1}}}},
      {"a return ID past 16 bits", with(event, "returnID", 40000)},
      {"a transaction ID that is no number", with(event, "transactionID", "0")},
      {"an event without parameters", without(event, "parameters")},
      {"a parameter keyword of three", with(event, "parameters", Value::Dict{{"abc", atom}})},
      {"a bad target", with(event, "target", atom.description())},
  };
  for (const auto& [name, form] : refused) EXPECT_FALSE(DescriptorPropertyList::descriptor(form)) << name;
  // Shows that the event form as such is accepted, so the refusals of altered events above are due
  // to what was altered.
  EXPECT_TRUE(DescriptorPropertyList::descriptor(without(event, "target"))) << "an event may have no target";
  // These bytes begin like a binary property list but stop there, so parsing must fail and not
  // read on.
  EXPECT_FALSE(DescriptorPropertyList::parse(Bytes{'b', 'p', 'l', 'i', 's', 't'}));
}

// Each level of the descriptor tree adds a dictionary and an array to the property list, so 300
// levels nest about twice as deep there. Serializing has to report this by returning nothing.
TEST(DescriptorPropertyList, ATreeTooDeepForAPropertyListHasNoForm) {
  auto top = Descriptor::listDescriptor();
  auto inner = top;
  for (int level = 0; level < 300; ++level) {
    auto next = Descriptor::listDescriptor();
    inner->insertDescriptor(next, 0);
    // Moves down one level. The outer lists keep the inner ones, and top still refers to the whole
    // chain.
    inner = next;
  }
  EXPECT_FALSE(DescriptorPropertyList::serialize(*top));
}

}  // namespace
}  // namespace platform
