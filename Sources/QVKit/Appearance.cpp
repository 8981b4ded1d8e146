/*
 * Answers two separate questions: how this application looks now, which needs an application
 * object, and what the user chose system-wide, which needs only the user defaults. The two can
 * differ when the application sets its own appearance.
 */
#include "Sources/QVKit/Appearance.h"

#include <algorithm>
#include <cctype>

#include "platform/appkit/NSApplication.h"
#include "platform/foundation/UserDefaults.h"

namespace QVKit {
namespace {

bool equalsIgnoringCase(const std::string& text, std::string_view expected) {
  // Given both ends, std::equal also compares lengths, so "darker" is not "dark". The unsigned
  // parameters keep tolower within its defined range.
  return std::equal(text.begin(), text.end(), expected.begin(), expected.end(), [](unsigned char a, unsigned char b) {
    return std::tolower(a) == std::tolower(b);
  });
}

}  // namespace

bool AppIsDarkTheme() {
  auto application = platform::NSApp();
  if (!application) return false;
  auto match = application->effectiveAppearance().bestMatchFromAppearancesWithNames(
      {platform::NSAppearanceNameDarkAqua, platform::NSAppearanceNameAqua});
  return match == platform::NSAppearanceNameDarkAqua;
}

bool SystemIsDarkTheme() {
  auto global = platform::UserDefaults::standard().persistentDomain(platform::UserDefaults::globalDomainName);
  if (!global) return false;
  auto style = global->find("AppleInterfaceStyle");
  // A missing key or a value that is not text counts as light.
  return style != global->end() && style->second.string() && equalsIgnoringCase(*style->second.string(), "dark");
}

}  // namespace QVKit
