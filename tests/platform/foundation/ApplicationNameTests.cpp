#include "platform/foundation/ApplicationName.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

TEST(ApplicationName, DisplayNameThenNameEachLocalisedFirstAndOnlyTexts) {
  struct Case {
    std::string name;
    Value::Dict info;
    std::string localized;  // InfoPlist.strings
    std::string expected;
  };
  for (const auto& [name, info, localized, expected] : std::vector<Case>{
           {"localised display name", {{"CFBundleDisplayName", "Info"}, {"CFBundleName", "Name"}},
            "\"CFBundleDisplayName\" = \"Localised\";", "Localised"},
           {"display name", {{"CFBundleDisplayName", "Info"}, {"CFBundleName", "Name"}}, "", "Info"},
           {"localised name before the name", {{"CFBundleName", "Name"}}, "\"CFBundleName\" = \"Nom\";", "Nom"},
           {"a display name that is no text", {{"CFBundleDisplayName", 7}, {"CFBundleName", "Name"}}, "", "Name"},
           {"none", {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}}, "", ""},
       }) {
    testsupport::TemporaryRoot root;
    Value::Dict withRegion = info;
    withRegion["CFBundleDevelopmentRegion"] = "en";
    testsupport::ScopedMainBundle app(root, withRegion);
    if (!localized.empty()) app.writeResource("en.lproj/InfoPlist.strings", localized + "\n");
    EXPECT_EQ(mainBundleDisplayName(), expected) << name;
  }
}

}  // namespace
}  // namespace platform
