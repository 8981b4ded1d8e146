/*
 * Converts values to XML and binary property lists and back, and feeds the parser hand-made,
 * damaged and oversized input. Small builders write the binary layout byte by byte, because the
 * serializer refuses the malformed or too deep structures these tests need. Failure is an empty
 * optional, or false when writing a file; no test expects an exception. The file tests work on
 * host paths in a temporary folder and also check permissions, leftovers and size limits.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/Object.h"
#include "tests/platform/foundation/ValueKinds.h"
#include "tests/support/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::Bytes;
using platform::Date;
using platform::Value;
using platform::PropertyList::Format;
using valuetests::kindTree;

namespace PropertyList = platform::PropertyList;

constexpr Format formats[] = {Format::XML, Format::Binary};

const char* name(Format format) { return format == Format::XML ? "XML" : "binary"; }

// Empty if either step fails, so a caller that needs to know which one failed must call serialize
// and parse itself.
std::optional<Value> roundTrip(const Value& value, Format format) {
  auto bytes = PropertyList::serialize(value, format);
  if (!bytes) return std::nullopt;
  return PropertyList::parse(*bytes);
}

// Builds from the inside out and counts the innermost array as a level: depth 1 is [] and depth 3
// is [[[]]]. A depth of 0 also gives [].
Value nested(std::size_t depth) {
  Value value = Value::Array{};
  for (std::size_t level = 1; level < depth; ++level) {
    Value outer = Value::Array{};
    outer.array()->push_back(std::move(value));  // an initializer list would copy the whole chain
    value = std::move(outer);
  }
  return value;
}

// Written as text because serialize refuses values beyond the nesting limit, which is exactly what
// some tests must feed to the parser.
std::string xmlArrays(std::size_t depth) {
  std::string xml = "<plist version=\"1.0\">";
  for (std::size_t level = 0; level < depth; ++level) xml += "<array>";
  for (std::size_t level = 0; level < depth; ++level) xml += "</array>";
  return xml + "</plist>";
}

void appendBigEndian(std::string& out, std::uint64_t value, int width) {
  // Most significant byte first: 0x0102 with width 4 uses shifts 24, 16, 8 and 0 and gives 00 00
  // 01 02. The shift binds tighter than the mask.
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xff);
}

// A binary property list made by hand, holding only arrays: object i refers to the
// objects listed in children[i]; object 0 is the root.
std::string binaryArrays(const std::vector<std::vector<std::uint32_t>>& children) {
  std::string out = "bplist00";
  std::vector<std::uint64_t> offsets;
  for (const auto& references : children) {
    // The offset must be taken before the marker is written, as the offset table points to the
    // start of each object.
    offsets.push_back(out.size());
    // The low four bits of the marker hold the count up to 14. The value 15 means that an integer
    // object with the real count follows, here one of four bytes, so 20 references give AF 12 00
    // 00 00 14.
    if (references.size() < 15) {
      out += static_cast<char>(0xA0 | references.size());
    } else {
      out += static_cast<char>(0xAF);
      out += static_cast<char>(0x12);
      appendBigEndian(out, references.size(), 4);
    }
    for (auto reference : references) appendBigEndian(out, reference, 4);
  }
  std::uint64_t offsetTable = out.size();
  for (auto offset : offsets) appendBigEndian(out, offset, 4);
  // The trailer is always 32 bytes: six zeros, the two sizes, then the object count, the root's
  // index and the table's position at eight bytes each. The sizes must agree with the width of 4
  // used for references and offsets above.
  out += std::string(6, '\0');
  out += '\4';  // offset size
  out += '\4';  // reference size
  appendBigEndian(out, children.size(), 8);
  appendBigEndian(out, 0, 8);
  appendBigEndian(out, offsetTable, 8);
  return out;
}

std::vector<std::vector<std::uint32_t>> chainOfArrays(std::uint32_t depth) {
  std::vector<std::vector<std::uint32_t>> children(depth);
  // Each array holds the next and the last stays empty: depth 3 gives {{1}, {2}, {}}. Comparing
  // index + 1 keeps a depth of 0 from wrapping round.
  for (std::uint32_t index = 0; index + 1 < depth; ++index) children[index] = {index + 1};
  return children;
}

// One value covering the kinds a property list can hold, with both integer extremes, nested and
// empty containers, and keys that are non-ASCII, outside the 16-bit range or empty. Adding a kind
// here extends the round-trip, truncation, damage and file tests together.
Value everyKind() {
  return Value::Dict{
      {"涓流充电", Value::Array{true, false, -1, std::numeric_limits<std::int64_t>::min(),
                                std::numeric_limits<std::uint64_t>::max(), 1.0, 0.1, "text", Bytes{0, 1, 255},
                                Date{-631152000}, Value::Array{}, Value::Dict{}}},
      {"😀", Value::Dict{{"nested", Value::Dict{{"deeper", Value::Array{Value::Array{42}}}}}}},
      {"", ""},
  };
}

TEST(PropertyList, RoundTripsKeepValuesAndNumberKinds) {
  struct Row {
    Value value;
    Value expected;  // what comes back, in value and kinds
  };
  // One more than the largest int64, so the smallest value that can only come back unsigned.
  const std::uint64_t twoToThe63 = std::uint64_t{1} << 63;
  const std::vector<Row> rows = {
      {true, true},
      {false, false},
      {0, 0},
      {-1, -1},
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()},
      {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()},
      {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max()},
      {twoToThe63, twoToThe63},
      {5u, 5},  // an unsigned value that fits int64 comes back signed
      {1.0, 1.0},
      {0.1, 0.1},
      {-2.5e-300, -2.5e-300},
      {1e300, 1e300},
      {"", ""},
      {"涓流充电", "涓流充电"},
      {"😀 emoji", "😀 emoji"},
      {"<&> \"quotes\" 'apostrophes' ]]>", "<&> \"quotes\" 'apostrophes' ]]>"},
      {Bytes{}, Bytes{}},
      {Bytes{0, 1, 255, 0}, Bytes{0, 1, 255, 0}},
      {Date{0}, Date{0}},
      {Date{-631152000}, Date{-631152000}},  // 1981
      {Date{1e9}, Date{1e9}},                // 2032
      {Value::Array{}, Value::Array{}},
      {Value::Dict{}, Value::Dict{}},
      {everyKind(), everyKind()},
  };
  for (auto format : formats) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(name(format)) + ": " + row.value.description());
      auto result = roundTrip(row.value, format);
      ASSERT_TRUE(result.has_value());
      // Kinds are compared apart from values, so a 1.0 returning as the integer 1 fails here
      // however == treats mixed numbers.
      EXPECT_EQ(kindTree(*result), kindTree(row.expected));
      EXPECT_EQ(*result, row.expected) << result->description();
    }
  }
}

TEST(PropertyList, BinaryDatesKeepMicrosecondsAndXMLDatesWholeSeconds) {
  // These fractions are exact in binary, so equality can be demanded; 1234.123456 below is not,
  // and needs a tolerance just above one microsecond.
  for (double seconds : {12.5, -12.5, 820063441.25}) {
    auto result = roundTrip(Date{seconds}, Format::Binary);
    ASSERT_TRUE(result && result->date());
    EXPECT_EQ(result->date()->timeIntervalSinceReferenceDate, seconds);
  }
  auto approximate = roundTrip(Date{1234.123456}, Format::Binary);
  ASSERT_TRUE(approximate && approximate->date());
  EXPECT_NEAR(approximate->date()->timeIntervalSinceReferenceDate, 1234.123456, 1.5e-6);

  auto later = roundTrip(Date{12.9}, Format::XML);
  auto earlier = roundTrip(Date{-12.9}, Format::XML);
  ASSERT_TRUE(later && later->date() && earlier && earlier->date());
  // XML dates drop the fraction towards zero, not downwards: -12.9 becomes -12, not -13.
  EXPECT_EQ(later->date()->timeIntervalSinceReferenceDate, 12);
  EXPECT_EQ(earlier->date()->timeIntervalSinceReferenceDate, -12);
}

TEST(PropertyList, ValuesWithoutAPropertyListFormAreNotSerialized) {
  // One unsuitable element refuses the whole value, however deep it sits and whether it is a key
  // or a member. The string with a NUL needs its explicit length, or it would end after "a".
  const std::vector<Value> rows = {
      Value(),
      std::make_shared<platform::Object>(),
      Value::Array{1, Value()},
      Value::Dict{{"a", std::make_shared<platform::Object>()}},
      std::string("a\0b", 3),
      "\xff",
      "\xc0\xaf",          // an overlong '/'
      "\xed\xa0\x80",      // a UTF-16 surrogate
      "\xe6\xb6",          // cut short
      Value::Dict{{"\xff", 1}},
      Date{3e9},           // past 2^31 seconds
      Date{std::nan("")},
      nested(Value::maxNestingDepth + 1),
  };
  for (auto format : formats) {
    for (const auto& value : rows) {
      EXPECT_EQ(PropertyList::serialize(value, format), std::nullopt) << name(format) << ": " << value.description();
    }
  }
}

TEST(PropertyList, GarbageAndTruncatedInputIsRejectedWithoutCrashing) {
  // The two inputs with 40 filler bytes leave room for a full trailer, so its fields are present
  // but hold extreme or zero values. The hand-made arrays are well formed except for their
  // references.
  const std::vector<std::string> garbage = {
      "",
      "garbage",
      "bplist00",
      "bplist00" + std::string(40, '\xff'),
      "bplist00" + std::string(40, '\0'),
      "<plist><array><integer>1</integer>",
      "<plist><array></dict></plist>",
      "<plist><foo/></plist>",
      "<?xml version=\"1.0\"?><!DOCTYPE plist [",
      "<!--",
      binaryArrays({{0}}),     // an array that holds itself
      binaryArrays({{1}, {0}}),
      binaryArrays({{7}}),     // a reference past the object table
  };
  for (const auto& input : garbage) EXPECT_EQ(PropertyList::parse(input), std::nullopt) << input;

  auto binary = PropertyList::serialize(everyKind(), Format::Binary);
  ASSERT_TRUE(binary);
  // Every shorter prefix must fail, because the trailer sits at the very end and any cut damages
  // it.
  for (std::size_t length = 0; length < binary->size(); ++length) {
    EXPECT_EQ(PropertyList::parse(Bytes(binary->begin(), binary->begin() + length)), std::nullopt) << length;
  }
  for (std::size_t index = 0; index < binary->size(); ++index) {
    Bytes damaged = *binary;
    damaged[index] ^= 0xff;
    // Flipping a byte inside a text or number can still leave a readable list, so no particular
    // result can be demanded.
    PropertyList::parse(damaged);  // anything but a crash will do
  }
  auto xml = PropertyList::serialize(everyKind(), Format::XML);
  ASSERT_TRUE(xml);
  for (std::size_t length = 0; length < xml->size(); length += 7) {
    PropertyList::parse(Bytes(xml->begin(), xml->begin() + length));
  }
}

// `value` in binary form with the first `from` byte sequence replaced by `to` (of the same length).
std::string binaryWithBytesReplaced(const Value& value, const std::string& from, const std::string& to) {
  // The replacement must keep the length, because counts and offsets in the binary form would
  // otherwise point to the wrong bytes. If `from` is absent the test fails and the text is
  // returned unchanged.
  auto bytes = PropertyList::serialize(value, Format::Binary);
  std::string text(bytes->begin(), bytes->end());
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(PropertyList, TextsWithAnEmbeddedNulAreMalformedInEveryForm) {
  using namespace std::string_literals;
  // The s suffix keeps NULs that a plain literal would cut off. The accented letter forces the
  // UTF-16 form, where '#' is the two bytes 00 23, so that row replaces the pair and not a single
  // byte.
  const std::vector<std::pair<const char*, std::string>> inputs = {
      {"binary ASCII string", binaryWithBytesReplaced(Value("startWithReply:#junk"), "#", "\0"s)},
      {"binary ASCII string ending in NUL", binaryWithBytesReplaced(Value("call#"), "#", "\0"s)},
      {"binary UTF-16 string", binaryWithBytesReplaced(Value("\u00e9t#"), "\0#"s, "\0\0"s)},
      {"binary dictionary key", binaryWithBytesReplaced(Value(Value::Dict{{"ty#pe", Value(1)}}), "#", "\0"s)},
      {"XML NUL character", "<plist><string>call\0junk</string></plist>"s},
      {"XML decimal reference", "<plist><string>call&#0;</string></plist>"},
      {"XML hexadecimal reference", "<plist><string>call&#x00;junk</string></plist>"},
      {"XML key reference", "<plist><dict><key>type&#X0;</key><integer>1</integer></dict></plist>"},
  };
  for (const auto& [what, input] : inputs) EXPECT_EQ(PropertyList::parse(input), std::nullopt) << what;
  // The same texts without the NUL are sound, and references to other characters still read.
  EXPECT_EQ(PropertyList::parse(binaryWithBytesReplaced(Value("call#"), "#", "!")), Value("call!"));
  // Decimal 10 is a newline and hexadecimal 41 is 'A', so both kinds of reference are still
  // decoded.
  EXPECT_EQ(PropertyList::parse(std::string("<plist><string>a&#10;&#x41;</string></plist>")), Value("a\nA"));
}

TEST(PropertyList, DeepOrSelfMultiplyingInputIsRejectedAndTheLimitItselfIsRead) {
  const auto limit = static_cast<std::uint32_t>(Value::maxNestingDepth);
  // The limit counts the outermost array: exactly maxNestingDepth levels are read, and one more is
  // refused in both formats.
  EXPECT_EQ(PropertyList::parse(xmlArrays(limit)), nested(limit));
  EXPECT_EQ(PropertyList::parse(binaryArrays(chainOfArrays(limit))), nested(limit));
  EXPECT_EQ(PropertyList::parse(xmlArrays(limit + 1)), std::nullopt);
  EXPECT_EQ(PropertyList::parse(binaryArrays(chainOfArrays(limit + 1))), std::nullopt);
  // At this depth a parser that recursed without a limit would exhaust the stack, so refusal has
  // to come early and not after building the value.
  EXPECT_EQ(PropertyList::parse(xmlArrays(1'000'000)), std::nullopt);
  EXPECT_EQ(PropertyList::parse(binaryArrays(chainOfArrays(200'000))), std::nullopt);
  EXPECT_EQ(PropertyList::parse("<plist>" + std::string(1'000'000, '<') + "</plist>"), std::nullopt);
  for (auto format : formats) {
    EXPECT_EQ(roundTrip(nested(limit), format), nested(limit)) << name(format);
  }

  // Every array refers twice to the next: 2^64 arrays once unfolded.
  std::vector<std::vector<std::uint32_t>> doubling(65);
  // Object 0 holds object 1 twice, that one holds object 2 twice, and so on to the empty object
  // 64. The input stays at 65 small objects, so neither its size nor a check for cycles reveals
  // the cost.
  for (std::uint32_t index = 0; index < 64; ++index) doubling[index] = {index + 1, index + 1};
  EXPECT_EQ(PropertyList::parse(binaryArrays(doubling)), std::nullopt);
  // A little sharing is fine.
  EXPECT_EQ(PropertyList::parse(binaryArrays({{1, 1}, {}})), Value(Value::Array{Value::Array{}, Value::Array{}}));
  // Long arrays use the extended count.
  std::vector<std::uint32_t> many(20, 1);
  // Twenty references exceed the 14 that fit in the marker, and all of them share one empty array.
  EXPECT_EQ(PropertyList::parse(binaryArrays({many, {}})), Value(Value::Array(20, Value::Array{})));
}

class PropertyListFiles : public testing::Test {
 protected:
  // Lists every entry directly in the folder, so a temporary file left by a write shows up. The
  // order is unspecified; compare directly only when one name is expected.
  std::vector<std::string> filesInRoot() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root.hostPath()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  testsupport::TemporaryRoot root;
  // A host path, used without mapping. It is built from root, so it must stay declared after it.
  std::string path = root.hostPath() + "/com.example.settings.plist";
};

TEST_F(PropertyListFiles, WritesAtomicallyKeepingPermissionsAndReadsBack) {
  ASSERT_TRUE(PropertyList::writeFile(path, everyKind(), Format::XML));
  EXPECT_EQ(PropertyList::readFile(path), everyKind());
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask includes the set-id and sticky bits, so a new file must have exactly 0644 and none of
  // those.
  EXPECT_EQ(status.st_mode & 07777, 0644u);

  // Replacing a file usually gives it fresh permissions, so the second write must carry the
  // tighter 0600 over.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(PropertyList::writeFile(path, Value::Dict{{"limit", 80}}, Format::Binary));
  EXPECT_EQ(PropertyList::readFile(path), Value(Value::Dict{{"limit", 80}}));
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(filesInRoot(), std::vector<std::string>{"com.example.settings.plist"}) << "no temporary file is left";
}

TEST_F(PropertyListFiles, FailuresLeaveTheTargetUntouchedAndUnreadableFilesReadAsNone) {
  ASSERT_TRUE(PropertyList::writeFile(path, Value::Dict{{"limit", 80}}, Format::XML));
  // A null has no property list form, so this write fails and must leave the earlier contents in
  // place.
  EXPECT_FALSE(PropertyList::writeFile(path, Value::Dict{{"limit", Value()}}, Format::XML));
  EXPECT_EQ(PropertyList::readFile(path), Value(Value::Dict{{"limit", 80}}));
  EXPECT_EQ(filesInRoot(), std::vector<std::string>{"com.example.settings.plist"});

  EXPECT_FALSE(PropertyList::writeFile(root.hostPath() + "/missing/folder.plist", 1, Format::XML));
  EXPECT_EQ(PropertyList::readFile(root.hostPath() + "/missing.plist"), std::nullopt);
  EXPECT_EQ(PropertyList::readFile(root.hostPath()), std::nullopt) << "a folder";
  // Opening a FIFO for reading normally waits for a writer, and there is none here; a plain open
  // would hang the test.
  ASSERT_EQ(::mkfifo((root.hostPath() + "/fifo.plist").c_str(), 0600), 0);
  EXPECT_EQ(PropertyList::readFile(root.hostPath() + "/fifo.plist"), std::nullopt) << "a FIFO, without blocking";
  std::ofstream(root.hostPath() + "/garbage.plist") << "not a property list";
  EXPECT_EQ(PropertyList::readFile(root.hostPath() + "/garbage.plist"), std::nullopt);
}

TEST_F(PropertyListFiles, AFileLargerThanTheReaderAllowsIsNotRead) {
  ASSERT_TRUE(PropertyList::writeFile(path, Value::Dict{{"limit", 80}}, Format::XML));
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  const auto size = static_cast<std::size_t>(status.st_size);
  // The limit is inclusive: a file of exactly that many bytes is read, and one byte less refuses
  // it.
  EXPECT_EQ(PropertyList::readFile(path, size), Value(Value::Dict{{"limit", 80}}));
  EXPECT_EQ(PropertyList::readFile(path, size - 1), std::nullopt);
  // The cast comes before the shift because 200 GiB does not fit in an int. The reader's limit
  // below is 4 MiB, so the file has to be refused without loading it.
  ASSERT_EQ(::truncate(path.c_str(), off_t{200} << 30), 0) << "sparse: no disk is used";
  EXPECT_EQ(PropertyList::readFile(path, 4 << 20), std::nullopt);
}

}  // namespace
