/*
 * Checks the theme module against a simulated application whose English strings file holds German
 * titles, so that a translated title can be told apart from its key. A global environment builds
 * that application and its bundle before the first test runs. The tests then only read from the
 * module: titles, the way back from a title to its type, and raw values.
 */
#include "Sources/QVTheme/QVTheme.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "tests/support/TemporaryRoot.h"

namespace {

constexpr const char* appPath = "/Applications/Voltmere.app";
constexpr const char* bundleFolder = "/Applications/Voltmere.app/Contents/Resources/QVCategoryKit_QVTheme.bundle";

// One simulated Mac for the whole program: the module's bundle is looked up once per process.
class SimulatedMac : public ::testing::Environment {
 public:
  void SetUp() override {
    root = std::make_unique<testsupport::TemporaryRoot>();
    std::filesystem::create_directories(root->host("/etc"));
    root->addUser("tester", getuid());
    root->writeFile(std::string(appPath) + "/Contents/Info.plist",
                    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                    "<string>com.Tolvane.Voltmere</string></dict></plist>");
    platform::Bundle::setMainForTesting(platform::Bundle::atPath(appPath));
    root->writeFile(std::string(bundleFolder) + "/en.lproj/Localizable.strings",
                    "\"Auto\" = \"Automatisch\";\n\"Light\" = \"Hell\";\n\"Dark\" = \"Dunkel\";\n");
  }
  // The main bundle is cleared while the root still exists, so it is not left pointing at files
  // that are gone.
  void TearDown() override {
    platform::Bundle::setMainForTesting(nullptr);
    root.reset();
  }

  static std::unique_ptr<testsupport::TemporaryRoot> root;
};

std::unique_ptr<testsupport::TemporaryRoot> SimulatedMac::root;
// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment and deletes it, so it must not be deleted here.
[[maybe_unused]] auto* const simulatedMac = ::testing::AddGlobalTestEnvironment(new SimulatedMac);

using QVTheme::ThemeType;

TEST(QVThemeTest, TitlesComeFromTheModulesBundleInOrder) {
  EXPECT_EQ(QVTheme::allThemeTitles(), (std::vector<std::string>{"Automatisch", "Hell", "Dunkel"}));
  EXPECT_EQ(QVTheme::title(ThemeType::dark), "Dunkel");
  // A key without an entry in the strings file comes back unchanged.
  EXPECT_EQ(QVTheme::localize("Unknown key"), "Unknown key");
}

TEST(QVThemeTest, ATitleMapsBackByPlainEquality) {
  struct Case {
    const char* title;
    ThemeType type;
  };
  // Only the exact translated title matches: "hell" differs in case, " Dunkel" has a leading space
  // and "Light" is the key, so these three fall back to automatic.
  for (const Case& c : {Case{"Hell", ThemeType::light}, Case{"Dunkel", ThemeType::dark},
                        Case{"Automatisch", ThemeType::automatic}, Case{"hell", ThemeType::automatic},
                        Case{"Light", ThemeType::automatic}, Case{" Dunkel", ThemeType::automatic}}) {
    EXPECT_EQ(QVTheme::type(c.title), c.type) << c.title;
  }
}

TEST(QVThemeTest, RawValuesAreZeroToTwo) {
  EXPECT_EQ(QVTheme::themeTypeFromRawValue(0), ThemeType::automatic);
  EXPECT_EQ(QVTheme::themeTypeFromRawValue(2), ThemeType::dark);
  // The neighbours of the valid range give no value; they are not clamped to 2 or 0.
  EXPECT_EQ(QVTheme::themeTypeFromRawValue(3), std::nullopt);
  EXPECT_EQ(QVTheme::themeTypeFromRawValue(-1), std::nullopt);
}

}  // namespace
