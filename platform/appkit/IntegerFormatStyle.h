#pragma once
// IntegerFormatStyle: the format style of integer values (value.formatted(...)),
// in a locale, with the standard or the compact-name notation ("12K", "1.2万").
// Values come as decimal text so that every integer type keeps all its digits.

#include <optional>
#include <string>

#include "platform/appkit/Locale.h"

namespace platform {

class IntegerFormatStyle {
 public:
  enum class Notation { automatic, compactName };

  explicit IntegerFormatStyle(Locale locale) : locale_(std::move(locale)) {}
  IntegerFormatStyle notation(Notation notation) const;

  // `decimal` is an optional "-" and digits; none for anything else.
  std::optional<std::string> format(const std::string& decimal) const;

 private:
  Locale locale_;
  Notation notation_ = Notation::automatic;
};

}  // namespace platform
