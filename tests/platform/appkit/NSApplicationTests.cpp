/*
 * Checks how an appearance is matched against a list of names, how the shared application comes
 * into being and where its effective look comes from. An explicit look on the application wins;
 * without one the system preference is read from the user's home directory. The tests place that
 * home directory in a temporary root, so the real user's settings play no part.
 */
#include "platform/appkit/NSApplication.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/TemporaryRoot.h"

namespace {

using platform::NSAppearance;

TEST(NSAppearance, BestMatchPrefersTheOwnNameThenTheFamily) {
  const std::vector<std::string> darkThenLight{platform::NSAppearanceNameDarkAqua, platform::NSAppearanceNameAqua};
  struct Case {
    std::string name;
    std::vector<std::string> names;
    std::optional<std::string> match;
  };
  // The name itself is looked for first, then the basic look of the same family: vibrant dark
  // finds DarkAqua although both are offered. A look of the other family is no substitute, so dark
  // against a list with only Aqua finds nothing, as does an empty list.
  const Case cases[] = {
      {platform::NSAppearanceNameAqua, darkThenLight, platform::NSAppearanceNameAqua},
      {platform::NSAppearanceNameDarkAqua, darkThenLight, platform::NSAppearanceNameDarkAqua},
      {platform::NSAppearanceNameVibrantDark, darkThenLight, platform::NSAppearanceNameDarkAqua},
      {platform::NSAppearanceNameVibrantLight, darkThenLight, platform::NSAppearanceNameAqua},
      {platform::NSAppearanceNameDarkAqua, {platform::NSAppearanceNameAqua}, std::nullopt},
      {platform::NSAppearanceNameAqua, {}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NSAppearance(c.name).bestMatchFromAppearancesWithNames(c.names), c.match) << c.name;
}

TEST(NSApplication, AProcessHasNoneUntilItAsks) {
  // Takes the shared application away for this test and puts it back at the end, because other
  // tests in the process may rely on it.
  auto previous = platform::NSApplication::replaceSharedForTesting(nullptr);
  EXPECT_EQ(platform::NSApp(), nullptr);
  auto& application = platform::NSApplication::shared();
  // The first call to shared() creates the application, and later calls return the same one.
  EXPECT_EQ(platform::NSApp().get(), &application);
  EXPECT_EQ(&platform::NSApplication::shared(), &application);
  platform::NSApplication::replaceSharedForTesting(previous);
}

TEST(NSApplication, TheEffectiveAppearanceFollowsTheSystemUnlessSet) {
  testsupport::TemporaryRoot root;
  // The home directory is looked up by user id, so the entry has to carry the id this process
  // really runs under. It leads to the preferences file written below.
  root.writeFile("/etc/passwd", "ann:x:" + std::to_string(getuid()) + ":20:Ann:/Users/ann:/bin/zsh\n");
  platform::NSApplication application;
  EXPECT_EQ(application.effectiveAppearance().name(), platform::NSAppearanceNameAqua);
  root.writeFile("/Users/ann/Library/Preferences/.GlobalPreferences.plist",
                 "<plist><dict><key>AppleInterfaceStyle</key><string>Dark</string></dict></plist>");
  // The same application object now answers dark without being told of the new file, so the
  // preference is not fixed when the application is made.
  EXPECT_EQ(application.effectiveAppearance().name(), platform::NSAppearanceNameDarkAqua);
  application.setAppearance(NSAppearance(platform::NSAppearanceNameAqua));
  EXPECT_EQ(application.effectiveAppearance().name(), platform::NSAppearanceNameAqua);
  // Taking the explicit look away brings the system's dark one back, while appearance() itself
  // stays empty.
  application.setAppearance(std::nullopt);
  EXPECT_EQ(application.appearance(), std::nullopt);
  EXPECT_EQ(application.effectiveAppearance().name(), platform::NSAppearanceNameDarkAqua);
}

}  // namespace
