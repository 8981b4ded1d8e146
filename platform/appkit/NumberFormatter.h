#pragma once
// NumberFormatter: numbers as display text in a locale's digits and separators
// (ICU). Without a locale it formats for the system region, as the platform's
// formatter does by default; it rounds half to even, the platform's default.

#include <optional>
#include <string>

#include "platform/appkit/Locale.h"

namespace platform {

class NumberFormatter {
 public:
  enum class Style { none, decimal };

  void setNumberStyle(Style style);
  void setLocale(std::optional<Locale> locale) { locale_ = std::move(locale); }
  void setMinimumFractionDigits(int digits) { minimumFractionDigits_ = digits; }
  void setMaximumFractionDigits(int digits) { maximumFractionDigits_ = digits; }
  void setUsesGroupingSeparator(bool uses) { usesGroupingSeparator_ = uses; }

  Style numberStyle() const { return style_; }
  const std::optional<Locale>& locale() const { return locale_; }

  // None when the number cannot be formatted.
  std::optional<std::string> stringFromNumber(double number) const;

 private:
  Style style_ = Style::none;
  std::optional<Locale> locale_;
  int minimumFractionDigits_ = 0;
  int maximumFractionDigits_ = 0;
  bool usesGroupingSeparator_ = false;
};

}  // namespace platform
