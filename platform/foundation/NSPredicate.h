#pragma once
// NSPredicate, in the one form the system builds: format "SELF MATCHES %@" with a pattern as
// the argument. MATCHES takes the pattern as an ICU regular expression that must match the
// whole text, anchored at both ends whether or not it has "^" and "$".

#include <optional>
#include <string>

#include "platform/foundation/NSRegularExpression.h"

namespace platform {

class NSPredicate {
 public:
  static NSPredicate selfMatches(const std::string& pattern);

  // False for every text when the pattern does not compile (where the platform would raise
  // an exception in the evaluation).
  bool evaluate(const std::string& text) const;

 private:
  explicit NSPredicate(std::optional<NSRegularExpression> expression) : expression_(std::move(expression)) {}

  std::optional<NSRegularExpression> expression_;
};

}  // namespace platform
