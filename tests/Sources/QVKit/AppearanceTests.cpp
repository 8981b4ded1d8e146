/*
 * Checks the dark-theme queries for the system and for the application against preference files
 * written under a temporary root. The fixture gives the running user a home there, and the tests
 * rewrite the global style and ask again. The system query depends on the stored style alone,
 * while the application query follows the system until an appearance is set on the shared
 * application.
 */
#include "Sources/QVKit/Appearance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/appkit/NSApplication.h"
#include "tests/support/TemporaryRoot.h"

namespace {

class AppearanceTest : public ::testing::Test {
 protected:
  AppearanceTest() {
    // The record carries the process's own uid, so a lookup of the current user finds this home
    // whoever runs the tests.
    root.writeFile("/etc/passwd", "ann:x:" + std::to_string(getuid()) + ":20:Ann:/Users/ann:/bin/zsh\n");
  }
  void setGlobalStyle(const std::string& plistValue) {
    root.writeFile("/Users/ann/Library/Preferences/.GlobalPreferences.plist",
                   "<plist><dict><key>AppleInterfaceStyle</key>" + plistValue + "</dict></plist>");
  }

  testsupport::TemporaryRoot root;
};

TEST_F(AppearanceTest, TheSystemIsDarkWhenTheGlobalStyleSaysSo) {
  EXPECT_FALSE(QVKit::SystemIsDarkTheme()) << "no global domain";
  root.writeFile("/Users/ann/Library/Preferences/.GlobalPreferences.plist", "<plist><dict/></plist>");
  EXPECT_FALSE(QVKit::SystemIsDarkTheme()) << "light: no key";
  struct Case {
    const char* stored;
    bool dark;
  };
  // The comparison ignores case but not a trailing space, and a value that is not text is never
  // dark, so a stored true still reads as light.
  const Case cases[] = {
      {"<string>Dark</string>", true},  {"<string>dark</string>", true}, {"<string>DARK</string>", true},
      {"<string>Light</string>", false}, {"<string>Dark </string>", false}, {"<true/>", false},
      {"<integer>1</integer>", false},
  };
  // Read afresh each time: the user's change shows at the next read.
  for (const Case& c : cases) {
    setGlobalStyle(c.stored);
    EXPECT_EQ(QVKit::SystemIsDarkTheme(), c.dark) << c.stored;
  }
}

TEST_F(AppearanceTest, TheAppIsDarkWhenItsEffectiveAppearanceIs) {
  // The earlier application is kept and put back at the end, because the shared one outlives this
  // test.
  auto previous = platform::NSApplication::replaceSharedForTesting(nullptr);
  EXPECT_FALSE(QVKit::AppIsDarkTheme()) << "no shared application";

  auto& application = platform::NSApplication::shared();
  EXPECT_FALSE(QVKit::AppIsDarkTheme()) << "follows the light system";
  setGlobalStyle("<string>Dark</string>");
  EXPECT_TRUE(QVKit::AppIsDarkTheme()) << "follows the dark system";
  // A set appearance outranks the system: the stored style is still Dark here, yet Aqua makes the
  // application light.
  application.setAppearance(platform::NSAppearance(platform::NSAppearanceNameAqua));
  EXPECT_FALSE(QVKit::AppIsDarkTheme());
  application.setAppearance(platform::NSAppearance(platform::NSAppearanceNameVibrantDark));
  EXPECT_TRUE(QVKit::AppIsDarkTheme());

  platform::NSApplication::replaceSharedForTesting(previous);
}

}  // namespace
