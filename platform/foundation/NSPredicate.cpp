/*
 * Compiles the pattern once, without options, and reuses the compiled expression for every text it
 * evaluates.
 */
#include "platform/foundation/NSPredicate.h"

namespace platform {

NSPredicate NSPredicate::selfMatches(const std::string& pattern) {
  return NSPredicate(NSRegularExpression::make(pattern, 0));
}

bool NSPredicate::evaluate(const std::string& text) const {
  return expression_ && expression_->matchesEntireText(text);
}

}  // namespace platform
