#pragma once
// NSAppearance: a named look of the user interface, light ("NSAppearanceNameAqua") or dark
// ("NSAppearanceNameDarkAqua") and their variants.

#include <optional>
#include <string>
#include <vector>

namespace platform {

inline const std::string NSAppearanceNameAqua = "NSAppearanceNameAqua";
inline const std::string NSAppearanceNameDarkAqua = "NSAppearanceNameDarkAqua";
inline const std::string NSAppearanceNameVibrantLight = "NSAppearanceNameVibrantLight";
inline const std::string NSAppearanceNameVibrantDark = "NSAppearanceNameVibrantDark";

class NSAppearance {
 public:
  explicit NSAppearance(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  bool isDark() const;

  // This appearance's own name when it is among `names`, else the first name of the same
  // family (dark or light); none when the list has neither.
  std::optional<std::string> bestMatchFromAppearancesWithNames(const std::vector<std::string>& names) const;

  bool operator==(const NSAppearance&) const = default;

 private:
  std::string name_;
};

}  // namespace platform
