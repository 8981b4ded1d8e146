/*
 * Tests the small requirement language on its own, without files or processes. Text is parsed into
 * a requirement, which is then held against signing facts built by hand: whether the chain is
 * trusted, the identifier and the list of teams. The last test goes through the status-code
 * function that wraps the same parsing for callers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/security/SecCode.h"
#include "platform/security/SecRequirement.h"

namespace platform {
namespace {

const std::string helperRequirement =
    "anchor apple generic and identifier \"com.Tolvane.Voltmere\" and certificate leaf[subject.OU] = "
    "\"K4PZ72WN8E\"";

// Accepted texts cover both forms of identifier, free white space, parentheses and escaped quotes;
// the refused ones include other operators, other certificate fields and incomplete clauses.
TEST(SecRequirement, ParsesTheLanguageAndRefusesEverythingElse) {
  const std::vector<std::string> valid = {
      helperRequirement,
      "anchor apple generic",
      "identifier \"com.Tolvane.Voltmere\"",
      "identifier = \"com.Tolvane.Voltmere\"",
      "certificate leaf[subject.OU] = \"K4PZ72WN8E\"",
      "certificate leaf [ subject.OU ] =\"K4PZ72WN8E\"",
      "(anchor apple generic) and (identifier \"a\" and (certificate leaf[subject.OU] = \"T\"))",
      "  anchor\tapple\ngeneric  ",
      "identifier \"with \\\"quotes\\\" and \\\\\"",
  };
  for (const auto& text : valid) {
    auto requirement = SecRequirement::parse(text);
    ASSERT_TRUE(requirement) << text;
    // The requirement keeps its text exactly as given, extra spaces, tabs and line breaks
    // included.
    EXPECT_EQ(requirement->text(), text);
  }
  // The last entry wraps a valid clause in 40 pairs of parentheses and must fail, while two levels
  // pass above, so the parser has to limit its nesting depth.
  const std::vector<std::string> invalid = {
      "",
      "   ",
      "anchor apple",
      "anchor apple generic or identifier \"a\"",
      "not anchor apple generic",
      "! anchor apple generic",
      "identifier com.Tolvane.Voltmere",
      "identifier \"unterminated",
      "identifier \"bad \\n escape\"",
      "Identifier \"a\"",
      "anchor apple generic and",
      "and anchor apple generic",
      "anchor apple generic identifier \"a\"",
      "certificate leaf[subject.CN] = \"a\"",
      "certificate root[subject.OU] = \"a\"",
      "certificate leaf[subject.OU] \"a\"",
      "(anchor apple generic",
      "anchor apple generic)",
      "()",
      "anchor trusted",
      "info[CFBundleVersion] = \"1\"",
      std::string(40, '(') + "anchor apple generic" + std::string(40, ')'),
  };
  for (const auto& text : invalid) EXPECT_FALSE(SecRequirement::parse(text)) << text;
}

TEST(SecRequirement, HoldsOnlyWhenEveryClauseHolds) {
  struct Case {
    const char* what;
    SigningFacts facts;
    bool satisfied;
  };
  // Each refused case changes one fact of the accepted one. A leaf that names two teams is refused
  // even though one of them is right, so finding a match in the list is not enough.
  const std::vector<Case> cases = {
      {"the makers' application", {true, "com.Tolvane.Voltmere", {"K4PZ72WN8E"}}, true},
      {"an untrusted chain", {false, "com.Tolvane.Voltmere", {"K4PZ72WN8E"}}, false},
      {"another identifier", {true, "com.Tolvane.Voltmere.Other", {"K4PZ72WN8E"}}, false},
      {"an identifier that differs in case", {true, "com.tolvane.voltmere", {"K4PZ72WN8E"}}, false},
      {"another team", {true, "com.Tolvane.Voltmere", {"Z9Z9Z9Z9Z9"}}, false},
      {"no team", {true, "com.Tolvane.Voltmere", {}}, false},
      {"two teams, one of them right", {true, "com.Tolvane.Voltmere", {"K4PZ72WN8E", "Z9Z9Z9Z9Z9"}}, false},
  };
  auto requirement = SecRequirement::parse(helperRequirement);
  ASSERT_TRUE(requirement);
  for (const auto& test : cases) EXPECT_EQ(requirement->isSatisfiedBy(test.facts), test.satisfied) << test.what;

  // Once the C++ escapes are gone, the text holds \" and \\, which the parser turns into a plain
  // quote and a single backslash.
  auto quoted = SecRequirement::parse("identifier \"a \\\"b\\\" \\\\c\"");
  ASSERT_TRUE(quoted);
  // The chain is untrusted here and the result is still true, because this requirement has no
  // anchor clause.
  EXPECT_TRUE(quoted->isSatisfiedBy({false, "a \"b\" \\c", {}}));
}

TEST(SecRequirement, CreateWithStringAnswersWithStatusCodes) {
  SecRequirementRef requirement;
  EXPECT_EQ(SecRequirementCreateWithString(helperRequirement, requirement), errSecSuccess);
  ASSERT_TRUE(requirement);
  EXPECT_EQ(requirement->text(), helperRequirement);

  // On a parse error the reference given by the caller must stay empty.
  SecRequirementRef untouched;
  EXPECT_EQ(SecRequirementCreateWithString("anchor apple generic or true", untouched), errSecCSReqInvalid);
  EXPECT_FALSE(untouched);
}

}  // namespace
}  // namespace platform
