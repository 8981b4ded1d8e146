/*
 * Maps localised titles to theme choices and back through ThemeType's title(), and hands the
 * chosen appearance to the shared application, keeping no record of the choice itself.
 */
#include "Sources/QVTheme/QVTheme.h"

#include <memory>

#include "platform/appkit/NSApplication.h"
#include "platform/foundation/ModuleBundle.h"

namespace QVTheme {
namespace {

constexpr char moduleName[] = "QVTheme";

const platform::Bundle& moduleBundle() {
  return platform::ModuleBundle::ofModule<moduleName>();
}

}  // namespace

std::string localize(const std::string& key) { return platform::ModuleBundle::localizedString(moduleBundle(), key); }

std::vector<std::string> allThemeTitles() {
  return {title(ThemeType::automatic), title(ThemeType::light), title(ThemeType::dark)};
}

ThemeType type(const std::string& text) {
  // Titles are looked up again for the comparison, so text saved under another language may match
  // none of them; if two translations were equal, the earlier case would win.
  for (ThemeType candidate : {ThemeType::automatic, ThemeType::light, ThemeType::dark})
    if (text == title(candidate)) return candidate;
  return ThemeType::automatic;
}

void set(ThemeType theme) {
  auto& application = platform::NSApplication::shared();
  switch (theme) {
    // No appearance of its own makes the application follow the system.
    case ThemeType::automatic: return application.setAppearance(std::nullopt);
    case ThemeType::light: return application.setAppearance(platform::NSAppearance(platform::NSAppearanceNameAqua));
    case ThemeType::dark: return application.setAppearance(platform::NSAppearance(platform::NSAppearanceNameDarkAqua));
  }
}

}  // namespace QVTheme
