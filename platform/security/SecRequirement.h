#pragma once
// Code requirements: a small part of the platform's requirement language, parsed and evaluated.
//
//   requirement := clause { "and" clause }
//   clause      := "anchor" "apple" "generic"
//                | "identifier" [ "=" ] STRING
//                | "certificate" "leaf" "[" "subject.OU" "]" "=" STRING
//                | "(" requirement ")"
//   STRING      := a text in double quotation marks, where \" stands for a quotation mark and
//                  \\ for a backslash
//
// Keywords are case-sensitive. Anything else ("or", "not", other fields, unquoted values) is a
// parse error, and a requirement that does not parse admits nobody.
//
// "anchor apple generic" holds when the signature's chain verifies to one of the installed trust
// anchors; `identifier` compares the signed identifier exactly; `certificate leaf[subject.OU]`
// holds when the leaf certificate's subject has exactly one organizational unit and it is the
// given text (several are ambiguous, so they satisfy nothing).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a verified signature says about its code, for evaluating requirements.
struct SigningFacts {
  bool anchorTrusted = false;
  std::string identifier;
  std::vector<std::string> leafOrganizationalUnits;
};

class SecRequirement {
 public:
  // None when the text is not a requirement of the language above.
  static std::optional<SecRequirement> parse(std::string_view text);

  // One clause of the parsed form; the requirement holds when all its clauses hold.
  struct Clause {
    enum class Kind { AnchorAppleGeneric, Identifier, LeafSubjectOU };
    Kind kind;
    std::string value;
  };

  bool isSatisfiedBy(const SigningFacts& facts) const;
  const std::string& text() const { return text_; }

 private:
  SecRequirement(std::string text, std::vector<Clause> clauses);
  static bool holds(const Clause& clause, const SigningFacts& facts);

  std::string text_;
  std::vector<Clause> clauses_;
};

}  // namespace platform
