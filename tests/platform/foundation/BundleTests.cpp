/*
 * Checks how a bundle is found from a folder or from a program, and how its paths, Info.plist
 * values, resources and localisations are looked up. The fixture builds a file tree under a
 * temporary root: files are written through host paths, while the bundle reports paths as seen
 * inside that root. A separate fixture uses a real built program to check an Info.plist embedded
 * in the executable itself.
 */
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::Bundle;
using platform::Value;

class BundleTest : public ::testing::Test {
 protected:
  // Maps the uid running the test to the home /Users/ann, the folder in which preferLanguages
  // writes its preferences.
  BundleTest() { root.writeFile("/etc/passwd", "ann:x:" + std::to_string(getuid()) + ":20:Ann:/Users/ann:/bin/zsh\n"); }

  // ASSERT_TRUE returns from this helper alone, so a failed write is recorded but the calling test
  // carries on.
  void writeInfo(const std::string& macPath, const Value::Dict& info) {
    std::filesystem::create_directories(std::filesystem::path(root.host(macPath)).parent_path());
    ASSERT_TRUE(platform::PropertyList::writeFile(root.host(macPath), Value(info), platform::PropertyList::Format::XML));
  }

  // The mode is set after writing because chmod needs the file to exist.
  void makeProgram(const std::string& macPath) {
    root.writeFile(macPath, "#!/bin/sh\n");
    chmod(root.host(macPath).c_str(), 0755);
  }

  // The argument is pasted into the array as raw XML, so callers pass whole string elements, and
  // "" gives an empty array. Without the synchronisation, a later case could still see the
  // languages of an earlier one.
  void preferLanguages(const std::string& languages) {
    root.writeFile("/Users/ann/Library/Preferences/.GlobalPreferences.plist",
                   "<plist><dict><key>AppleLanguages</key><array>" + languages + "</array></dict></plist>");
    // As another process would have changed them: read again at the next synchronisation.
    platform::UserDefaults::standard().synchronize();
  }

  testsupport::TemporaryRoot root;
};

TEST_F(BundleTest, AnAppFolderHasItsContents) {
  writeInfo("/Applications/Voltmere.app/Contents/Info.plist",
            {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}, {"CFBundleExecutable", "Voltmere"}});
  makeProgram("/Applications/Voltmere.app/Contents/MacOS/Voltmere");
  auto bundle = Bundle::atPath("/Applications/Voltmere.app");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->bundlePath(), "/Applications/Voltmere.app");
  // No Resources folder was created, so this path follows from the bundle's layout and doesn't
  // prove that the folder exists.
  EXPECT_EQ(bundle->resourcePath(), "/Applications/Voltmere.app/Contents/Resources");
  EXPECT_EQ(bundle->executablePath(), "/Applications/Voltmere.app/Contents/MacOS/Voltmere");
  EXPECT_EQ(bundle->bundleIdentifier(), "com.Tolvane.Voltmere");
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleExecutable"), Value("Voltmere"));
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("Missing"), std::nullopt);
}

TEST_F(BundleTest, WhatIsMissingStaysMissing) {
  EXPECT_EQ(Bundle::atPath("/Applications/None.app"), nullptr);
  // Both keys are present but unusable: one is a number, the other names a program that isn't
  // there. Each gives nullopt without spoiling the bundle.
  writeInfo("/Applications/Odd.app/Contents/Info.plist", {{"CFBundleIdentifier", 7}, {"CFBundleExecutable", "Gone"}});
  auto bundle = Bundle::atPath("/Applications/Odd.app");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->bundleIdentifier(), std::nullopt) << "not text";
  EXPECT_EQ(bundle->executablePath(), std::nullopt) << "no such program";
  root.writeFile("/Applications/Broken.app/Contents/Info.plist", "not a property list");
  // A folder with an unreadable Info.plist is still a bundle, with an empty dictionary; a missing
  // folder gives nullptr.
  EXPECT_TRUE(Bundle::atPath("/Applications/Broken.app")->infoDictionary().empty());
}

TEST_F(BundleTest, AFlatFolderKeepsEverythingAtItsTop) {
  // With Info.plist directly in the folder and no Contents, the folder itself serves as the
  // resource folder.
  writeInfo("/Library/Tools/Flat/Info.plist", {{"CFBundleIdentifier", "com.example.flat"}});
  root.writeFile("/Library/Tools/Flat/data.json", "{}");
  auto bundle = Bundle::atPath("/Library/Tools/Flat");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->bundleIdentifier(), "com.example.flat");
  EXPECT_EQ(bundle->resourcePath(), "/Library/Tools/Flat");
  EXPECT_EQ(bundle->pathForResource("data", "json"), "/Library/Tools/Flat/data.json");
}

TEST_F(BundleTest, ResourcesComeBeforeTheirLocalizedCopies) {
  testsupport::ScopedMainBundle app(root, {{"CFBundleDevelopmentRegion", "de"}});
  app.writeResource("Shared.txt", "top");
  app.writeResource("de.lproj/Shared.txt", "german");
  app.writeResource("de.lproj/Only.txt", "german");
  app.writeResource("fr.lproj/Only.txt", "french");
  const Bundle& bundle = app.bundle();
  EXPECT_EQ(bundle.localizations(), (std::vector<std::string>{"de", "fr"}));
  // Shared.txt exists at the top and in de.lproj, and the top one wins. Only.txt exists just in
  // the language folders, where the development region "de" leads to the German copy.
  EXPECT_EQ(bundle.pathForResource("Shared.txt"), "/Applications/Test.app/Contents/Resources/Shared.txt");
  EXPECT_EQ(bundle.pathForResource("Only", "txt"), "/Applications/Test.app/Contents/Resources/de.lproj/Only.txt");
  // A resource is asked for by its plain name. Even "de.lproj/Only.txt", which exists, is refused
  // because it names a folder, as is a path that climbs out of the resources.
  for (const char* unsafe : {"", "..", "../Info.plist", "de.lproj/Only.txt"})
    EXPECT_EQ(bundle.pathForResource(unsafe), std::nullopt) << unsafe;
}

TEST_F(BundleTest, TheUsersLanguagesChooseTheLocalization) {
  testsupport::ScopedMainBundle app(root, {{"CFBundleDevelopmentRegion", "fr"}});
  // Empty folders are enough, since their names alone make the localisations.
  for (const char* folder : {"de.lproj", "en.lproj", "fr.lproj", "zh-Hans.lproj"})
    std::filesystem::create_directories(root.host(app.bundle().resourcePath() + "/" + folder));
  struct Case {
    std::string languages;
    std::string chosen;
  };
  // Languages are tried in the user's order, and each may match a less specific folder:
  // "zh-Hans-CN" finds zh-Hans, and "de-CH" finds de before "en" is considered. "ja" has no
  // folder, so the next entry "en-GB" gives en; with no further entry the development region "fr"
  // is used.
  const Case cases[] = {
      {"", "fr"},
      {"<string>zh_Hans</string>", "zh-Hans"},
      {"<string>zh-Hans-CN</string>", "zh-Hans"},
      {"<string>de-CH</string><string>en</string>", "de"},
      {"<string>ja</string><string>en-GB</string>", "en"},
      {"<string>ja</string>", "fr"},
  };
  for (const Case& c : cases) {
    preferLanguages(c.languages);
    EXPECT_EQ(app.bundle().preferredLocalizations(), std::vector<std::string>{c.chosen}) << c.languages;
  }
}

TEST_F(BundleTest, TheLocalizedInfoComesFromInfoPlistStrings) {
  testsupport::ScopedMainBundle app(root, {{"CFBundleName", "Voltmere"}, {"CFBundleDevelopmentRegion", "en"}});
  EXPECT_TRUE(app.bundle().localizedInfoDictionary().empty());
  app.writeResource("en.lproj/InfoPlist.strings", "/* shown in the Finder */\n\"CFBundleDisplayName\" = \"Volt\";\n");
  // The earlier empty answer must not stick: the strings file was written after the first lookup
  // and has to be seen now.
  EXPECT_EQ(app.bundle().localizedInfoDictionary(), (Value::Dict{{"CFBundleDisplayName", "Volt"}}));
  // The display name exists only in the strings file, while CFBundleName isn't localised and so
  // still comes from Info.plist.
  EXPECT_EQ(app.bundle().objectForInfoDictionaryKey("CFBundleDisplayName"), Value("Volt"));
  EXPECT_EQ(app.bundle().objectForInfoDictionaryKey("CFBundleName"), Value("Voltmere"));
}

TEST_F(BundleTest, AProgramBelongsToItsAppOrToItsFolder) {
  writeInfo("/Applications/Voltmere.app/Contents/Info.plist", {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
  makeProgram("/Applications/Voltmere.app/Contents/MacOS/Voltmere");
  // The program is named by its host path, but the bundle found from it reports paths inside the
  // root.
  auto inApp = Bundle::forExecutable(root.host("/Applications/Voltmere.app/Contents/MacOS/Voltmere"));
  EXPECT_EQ(inApp->bundlePath(), "/Applications/Voltmere.app");
  EXPECT_EQ(inApp->executablePath(), "/Applications/Voltmere.app/Contents/MacOS/Voltmere");
  EXPECT_EQ(inApp->bundleIdentifier(), "com.Tolvane.Voltmere");

  makeProgram("/Library/PrivilegedHelperTools/tool");
  auto bare = Bundle::forExecutable(root.host("/Library/PrivilegedHelperTools/tool"));
  // With no enclosing app, the folder that holds the program counts as the bundle.
  EXPECT_EQ(bare->bundlePath(), "/Library/PrivilegedHelperTools");
  EXPECT_EQ(bare->executablePath(), "/Library/PrivilegedHelperTools/tool");
  EXPECT_TRUE(bare->infoDictionary().empty()) << "a script has no embedded Info.plist";
}

TEST_F(BundleTest, TheTestHookReplacesTheMainBundleForItsScope) {
  // Kept so that the last line can check that this very bundle is back, not just an equal one.
  auto own = Bundle::main();
  ASSERT_TRUE(own);
  {
    testsupport::ScopedMainBundle app(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
    EXPECT_EQ(Bundle::main()->bundleIdentifier(), "com.Tolvane.Voltmere");
  }
  EXPECT_EQ(Bundle::main(), own);
}

// The fixture program embeds an Info.plist the way the helper does.
class EmbeddedInfoPlist : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* buildDir = std::getenv("QV_BUILD_DIR");
    // Skipping in SetUp keeps the test body from running, so it never sees an empty program path.
    if (!buildDir) GTEST_SKIP() << "run through ctest, which names the build folder";
    program = std::string(buildDir) + "/tests/fixtures/EmbeddedInfoPlist/EmbeddedInfoPlist";
  }
  std::string program;
};

TEST_F(EmbeddedInfoPlist, TheProgramsOwnSectionIsItsInfoPlist) {
  auto bundle = Bundle::forExecutable(program);
  EXPECT_EQ(bundle->bundleIdentifier(), "com.Tolvane.Voltmere.Fixture");
  EXPECT_EQ(bundle->infoDictionary().at("CFBundleName"), Value("Fixture"));
  // No temporary root is set up here, so the path comes back just as it was given.
  EXPECT_EQ(bundle->executablePath(), program);

  // The program prints the identifier and the bundle folder it finds for itself. They must agree
  // with what was read from outside, so both ways of reaching the embedded section are covered.
  platform::Process run(program, {});
  ASSERT_TRUE(run.run()) << run.launchError();
  EXPECT_EQ(run.standardOutput(),
            "com.Tolvane.Voltmere.Fixture\n" + std::filesystem::path(program).parent_path().string() + "\n");
}

}  // namespace
