// The two property lists the helper executable carries for its installation and for launchd.

#include <gtest/gtest.h>

#include "platform/foundation/ElfSection.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/RunningProgram.h"

namespace {

using platform::Value;

// Reads a section of the built helper executable and parses it as a property list. A missing
// section, or a root that is no dictionary, fails the test here and yields an empty dictionary, so
// the caller's comparison fails too instead of using an absent value.
Value::Dict sectionOfHelper(const char* name, std::string* text = nullptr) {
  auto section = platform::readElfSection(testsupport::RunningProgram::built("helper/com.Tolvane.Voltmere.Helper"), name);
  EXPECT_TRUE(section) << name;
  if (!section) return {};
  // Handed over before parsing, so a caller can check the spelling even of a list that does not
  // parse.
  if (text) *text = *section;
  auto parsed = platform::PropertyList::parse(std::string_view(*section));
  EXPECT_TRUE(parsed && parsed->dict()) << name;
  return parsed && parsed->dict() ? *parsed->dict() : Value::Dict{};
}

TEST(EmbeddedPropertyLists, TheInfoPlistNamesTheHelperAndTheOneClientAllowed) {
  std::string text;
  const Value::Dict expected{
      {"CFBundleIdentifier", Value("com.Tolvane.Voltmere.Helper")},
      {"CFBundleName", Value("com.Tolvane.Voltmere.Helper")},
      {"CFBundleInfoDictionaryVersion", Value("6.0")},
      {"CFBundleVersion", Value("2026110401")},
      {"CFBundleShortVersionString", Value("1.2.8")},
      {"SMAuthorizedClients",
       Value(Value::Array{Value("anchor apple generic and identifier \"com.Tolvane.Voltmere\" and certificate "
                                "leaf[subject.OU] = \"K4PZ72WN8E\"")})},
  };
  // Whole dictionaries are compared, so an additional key fails as well as a wrong value.
  EXPECT_EQ(sectionOfHelper("__info_plist", &text), expected);
  // Parsing turns entities back into plain quotation marks, so their spelling shows only in the
  // raw text.
  EXPECT_NE(text.find("identifier &quot;com.Tolvane.Voltmere&quot;"), std::string::npos) << "quotation marks as entities";
  EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
}

TEST(EmbeddedPropertyLists, TheLaunchdJobNamesOnlyTheLabelAndTheMachService) {
  const Value::Dict expected{
      {"Label", Value("com.Tolvane.Voltmere.Helper")},
      {"MachServices", Value(Value::Dict{{"com.Tolvane.Voltmere.Helper", Value(true)}})},
  };
  EXPECT_EQ(sectionOfHelper("__launchd_plist"), expected);
}

}  // namespace
