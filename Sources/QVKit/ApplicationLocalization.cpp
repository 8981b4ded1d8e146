/*
 * Picks the display language by matching the bundle's localizations against the user's
 * preferences, with two fallbacks when none fits. Nothing is kept between calls.
 */
#include "Sources/QVKit/ApplicationLocalization.h"

#include <algorithm>
#include <vector>

#include "platform/appkit/Locale.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

namespace QVKit {
namespace {

std::vector<std::string> preferenceList() {
  auto stored = platform::UserDefaults::standard().object("AppleLanguages");
  const platform::Value::Array* list = stored ? stored->array() : nullptr;
  // A single entry that is not text rejects the whole list in favour of the system's languages. A
  // stored empty list passes this test and is returned empty.
  if (!list || !std::all_of(list->begin(), list->end(), [](const platform::Value& entry) { return entry.string(); }))
    return platform::Locale::preferredLanguages();
  std::vector<std::string> languages;
  for (const auto& entry : *list) languages.push_back(*entry.string());
  return languages;
}

}  // namespace

std::string ApplicationLocalization() {
  auto bundle = platform::Bundle::main();
  auto fitting = platform::preferredLocalizations(bundle->localizations(), preferenceList());
  if (!fitting.empty()) return fitting.front();
  // Reached only when the matching gave nothing; a region that is missing or not text leads on to
  // "en".
  auto development = bundle->infoDictionary().find("CFBundleDevelopmentRegion");
  if (development != bundle->infoDictionary().end() && development->second.string())
    return *development->second.string();
  return "en";
}

}  // namespace QVKit
