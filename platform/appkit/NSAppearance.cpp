#include "platform/appkit/NSAppearance.h"

#include <algorithm>

namespace platform {
namespace {

bool isDarkName(const std::string& name) { return name.find("Dark") != std::string::npos; }

}  // namespace

bool NSAppearance::isDark() const { return isDarkName(name_); }

std::optional<std::string> NSAppearance::bestMatchFromAppearancesWithNames(const std::vector<std::string>& names) const {
  if (std::find(names.begin(), names.end(), name_) != names.end()) return name_;
  auto sameFamily = std::find_if(names.begin(), names.end(), [this](const std::string& name) { return isDarkName(name) == isDark(); });
  if (sameFamily == names.end()) return std::nullopt;
  return *sameFamily;
}

}  // namespace platform
