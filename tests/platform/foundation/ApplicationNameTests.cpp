/*
 * Checks which text becomes the application's name, given the main bundle's Info.plist and its
 * English InfoPlist.strings. Each case gets a fresh root and bundle, so no key carries over from
 * the case before.
 */
#include "platform/foundation/ApplicationName.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

struct NameCase {
  const char* what;
  Value::Dict info;
  const char* localized;  // InfoPlist.strings of the English localisation, or none
  const char* name;
};

TEST(ApplicationName, DisplayNameThenNameLocalisedFirstOnlyTextsCount) {
  // The key decides before the language does: a plain display name "Volt Mere" beats a localised
  // CFBundleName "Voltmère". A display name of 7 is skipped and CFBundleName is used, while an
  // empty display name is still a text and ends the search with "".
  const NameCase cases[] = {
      {"nothing", {}, nullptr, ""},
      {"only the name", {{"CFBundleName", "Voltmere"}}, nullptr, "Voltmere"},
      {"display name first", {{"CFBundleName", "Voltmere"}, {"CFBundleDisplayName", "Volt Mere"}}, nullptr, "Volt Mere"},
      {"localised display name first",
       {{"CFBundleDisplayName", "Volt Mere"}},
       "\"CFBundleDisplayName\" = \"Voltmère\";",
       "Voltmère"},
      {"localised name after the display name",
       {{"CFBundleDisplayName", "Volt Mere"}},
       "\"CFBundleName\" = \"Voltmère\";",
       "Volt Mere"},
      {"a display name that is no text", {{"CFBundleDisplayName", 7}, {"CFBundleName", "Voltmere"}}, nullptr, "Voltmere"},
      {"an empty display name is a text", {{"CFBundleDisplayName", ""}, {"CFBundleName", "Voltmere"}}, nullptr, ""},
  };
  for (const auto& c : cases) {
    testsupport::TemporaryRoot root;
    testsupport::ScopedMainBundle bundle(root, c.info);
    // A null pointer leaves the bundle without a strings file, which differs from having one that
    // lacks the key.
    if (c.localized) bundle.writeResource("en.lproj/InfoPlist.strings", c.localized);
    EXPECT_EQ(mainBundleApplicationName(), c.name) << c.what;
  }
}

}  // namespace
}  // namespace platform
