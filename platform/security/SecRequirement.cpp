/*
 * Parses requirement text into clauses and tests them against the facts of a signature. tokenize
 * splits the text, RequirementParser turns the tokens into a flat clause list, and isSatisfiedBy
 * wants every clause to hold. A flat list is enough because "and" is the only operator, so
 * parentheses change nothing in the meaning. Text that does not parse completely gives no
 * requirement at all.
 */
#include "platform/security/SecRequirement.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Word and String are separate kinds so that a quoted "and" stays a value and is not taken for the
// keyword.
struct Token {
  enum class Kind { Word, String, Symbol, End };
  Kind kind;
  std::string text;
};

bool isWordCharacter(char character) {
  // The cast matters because isalnum is undefined for negative char values. The dot makes
  // "subject.OU" a single token.
  return std::isalnum(static_cast<unsigned char>(character)) || character == '.' || character == '_' ||
         character == '-';
}

bool isSymbol(char character) {
  return character == '(' || character == ')' || character == '[' || character == ']' || character == '=';
}

// Splits the text into tokens; none when it holds a character the language has no use for, or an
// unfinished string.
std::optional<std::vector<Token>> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t position = 0;
  while (position < text.size()) {
    char character = text[position];
    if (character == ' ' || character == '\t' || character == '\n' || character == '\r') {
      ++position;
    } else if (isSymbol(character)) {
      tokens.push_back({Token::Kind::Symbol, std::string(1, character)});
      ++position;
    } else if (isWordCharacter(character)) {
      std::size_t end = position;
      while (end < text.size() && isWordCharacter(text[end])) ++end;
      tokens.push_back({Token::Kind::Word, std::string(text.substr(position, end - position))});
      position = end;
    } else if (character == '"') {
      std::string value;
      // Stops on the closing quote, which is skipped after the loop. A backslash may only precede
      // a quote or another backslash; any other escape rejects the whole text.
      for (++position;; ++position) {
        if (position >= text.size()) return std::nullopt;
        char inside = text[position];
        if (inside == '"') break;
        if (inside == '\\') {
          if (++position >= text.size() || (text[position] != '"' && text[position] != '\\')) return std::nullopt;
          inside = text[position];
        }
        value += inside;
      }
      ++position;
      tokens.push_back({Token::Kind::String, std::move(value)});
    } else {
      return std::nullopt;
    }
  }
  // The parser relies on this last token: accept is asked only for words and symbols and string
  // takes only strings, so next_ never moves past it and peek needs no bounds check.
  tokens.push_back({Token::Kind::End, ""});
  return tokens;
}

// Recursive descent over the tokens; parentheses nest at most `maxDepth` deep.
class RequirementParser {
 public:
  explicit RequirementParser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  std::optional<std::vector<SecRequirement::Clause>> parseAll() {
    std::vector<SecRequirement::Clause> clauses;
    // Requiring End rejects leftovers, as in: identifier "a" "b".
    if (!requirement(clauses, 0) || peek().kind != Token::Kind::End) return std::nullopt;
    return clauses;
  }

 private:
  using Clause = SecRequirement::Clause;
  static constexpr int maxDepth = 32;

  // Clauses from nested parentheses land in the same list. On failure it may be partly filled, and
  // parseAll then discards it.
  bool requirement(std::vector<Clause>& clauses, int depth) {
    if (!clause(clauses, depth)) return false;
    while (accept(Token::Kind::Word, "and")) {
      if (!clause(clauses, depth)) return false;
    }
    return true;
  }

  bool clause(std::vector<Clause>& clauses, int depth) {
    if (accept(Token::Kind::Symbol, "(")) {
      // The limit bounds the recursion on hostile or mistaken input: depth starts at 0, so 32
      // nested parentheses pass and the 33rd fails.
      return depth < maxDepth && requirement(clauses, depth + 1) && accept(Token::Kind::Symbol, ")");
    }
    if (accept(Token::Kind::Word, "anchor")) {
      if (!accept(Token::Kind::Word, "apple") || !accept(Token::Kind::Word, "generic")) return false;
      clauses.push_back({Clause::Kind::AnchorAppleGeneric, ""});
      return true;
    }
    if (accept(Token::Kind::Word, "identifier")) {
      // The result is ignored because the equals sign is optional here; the certificate clause
      // below insists on it.
      accept(Token::Kind::Symbol, "=");
      return string(Clause::Kind::Identifier, clauses);
    }
    if (accept(Token::Kind::Word, "certificate")) {
      if (!accept(Token::Kind::Word, "leaf") || !accept(Token::Kind::Symbol, "[") ||
          !accept(Token::Kind::Word, "subject.OU") || !accept(Token::Kind::Symbol, "]") ||
          !accept(Token::Kind::Symbol, "="))
        return false;
      return string(Clause::Kind::LeafSubjectOU, clauses);
    }
    return false;
  }

  bool string(Clause::Kind kind, std::vector<Clause>& clauses) {
    if (peek().kind != Token::Kind::String) return false;
    clauses.push_back({kind, tokens_[next_++].text});
    return true;
  }

  // Moves on only after a match, so a refused token is still there for the next alternative.
  bool accept(Token::Kind kind, std::string_view text) {
    if (peek().kind != kind || peek().text != text) return false;
    ++next_;
    return true;
  }

  const Token& peek() const { return tokens_[next_]; }

  std::vector<Token> tokens_;
  std::size_t next_ = 0;
};

}  // namespace

SecRequirement::SecRequirement(std::string text, std::vector<Clause> clauses)
    : text_(std::move(text)), clauses_(std::move(clauses)) {}

std::optional<SecRequirement> SecRequirement::parse(std::string_view text) {
  auto tokens = tokenize(text);
  if (!tokens) return std::nullopt;
  auto clauses = RequirementParser(std::move(*tokens)).parseAll();
  if (!clauses) return std::nullopt;
  return SecRequirement(std::string(text), std::move(*clauses));
}

// all_of holds for an empty list, but parse never yields one, since each requirement needs at
// least one clause.
bool SecRequirement::isSatisfiedBy(const SigningFacts& facts) const {
  return std::all_of(clauses_.begin(), clauses_.end(), [&](const Clause& clause) { return holds(clause, facts); });
}

bool SecRequirement::holds(const Clause& clause, const SigningFacts& facts) {
  switch (clause.kind) {
    case Clause::Kind::AnchorAppleGeneric:
      return facts.anchorTrusted;
    case Clause::Kind::Identifier:
      return facts.identifier == clause.value;
    case Clause::Kind::LeafSubjectOU:
      // The leaf must have exactly one unit: with units "A" and "B", a clause asking for "A"
      // fails.
      return facts.leafOrganizationalUnits.size() == 1 && facts.leafOrganizationalUnits.front() == clause.value;
  }
  // A kind outside the enumeration counts as not satisfied.
  return false;
}

}  // namespace platform
