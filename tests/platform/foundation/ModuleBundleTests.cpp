/*
 * Checks how a module's resource bundle is found. The search looks in the main bundle's resources
 * and then in its own folder, while a marker address tells which program holds the calling code.
 * The fixture builds a small application under a temporary root and makes it the main bundle
 * before each test. find() gives an empty result when nothing fits, whereas require() builds the
 * full bundle name itself and ends the program.
 */
#include "platform/foundation/ModuleBundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// Its body does not matter. Its address lies inside the test program, which is what the lookup by
// address needs.
void marker() {}

class ModuleBundleTest : public ::testing::Test {
 protected:
  // The application's files have to be in place before Bundle::atPath opens it. The main bundle is
  // shared by the whole process, so the destructor has to reset it.
  ModuleBundleTest() {
    root.writeFile("/Applications/Sample.app/Contents/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                   "<string>com.example.sample</string></dict></plist>");
    std::filesystem::create_directories(root.host("/Applications/Sample.app/Contents/Resources"));
    Bundle::setMainForTesting(Bundle::atPath("/Applications/Sample.app"));
  }
  // Runs before root is destroyed, so the main bundle does not outlast the folder it points to.
  ~ModuleBundleTest() override { Bundle::setMainForTesting(nullptr); }

  void makeBundle(const std::string& folder) {
    root.writeFile(folder + "/Kit_Module.bundle/en.lproj/Localizable.strings", "\"Hello\" = \"Hi there\";\n");
  }

  testsupport::TemporaryRoot root;
};

TEST_F(ModuleBundleTest, TheMainBundlesResourcesComeFirstThenItsOwnFolder) {
  makeBundle("/Applications/Sample.app");
  auto found = ModuleBundle::find("Kit_Module", reinterpret_cast<const void*>(&marker));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->bundlePath(), "/Applications/Sample.app/Kit_Module.bundle");

  // The copy in the application's own folder stays, so both places now hold a bundle and the
  // result shows which one wins.
  makeBundle("/Applications/Sample.app/Contents/Resources");
  found = ModuleBundle::find("Kit_Module", reinterpret_cast<const void*>(&marker));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->bundlePath(), "/Applications/Sample.app/Contents/Resources/Kit_Module.bundle");
  EXPECT_EQ(ModuleBundle::localizedString(*found, "Hello"), "Hi there");
  // A key without a translation comes back as the text itself.
  EXPECT_EQ(ModuleBundle::localizedString(*found, "Missing key"), "Missing key");
}

TEST_F(ModuleBundleTest, TheMarkersBundleIsTheFolderOfTheProgramHoldingIt) {
  auto folder = ModuleBundle::resourcesFolderContaining(reinterpret_cast<const void*>(&marker));
  ASSERT_TRUE(folder);
  // This link leads to the running executable. It is resolved to a real path so that it can be
  // compared with the folder found from the marker.
  auto program = std::filesystem::canonical("/proc/self/exe");
  EXPECT_EQ(*folder, program.parent_path().string());
  EXPECT_FALSE(ModuleBundle::resourcesFolderContaining(nullptr));
}

TEST_F(ModuleBundleTest, AFileWhereTheBundleWouldBeIsPassedOver) {
  // The name fits but it is a file, so the search must go on to the next place rather than stop or
  // fail.
  root.writeFile("/Applications/Sample.app/Contents/Resources/Kit_Module.bundle", "not a folder");
  makeBundle("/Applications/Sample.app");
  auto found = ModuleBundle::find("Kit_Module", reinterpret_cast<const void*>(&marker));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->bundlePath(), "/Applications/Sample.app/Kit_Module.bundle");
}

TEST_F(ModuleBundleTest, ARequiredModuleBundleIsNamedAfterThePackageAndTheModule) {
  // Writing the file also creates the bundle folder around it, and the empty Info.plist does not
  // keep the bundle from being found.
  root.writeFile("/Applications/Sample.app/Contents/Resources/QVCategoryKit_QVHud.bundle/Info.plist", "");
  auto found = ModuleBundle::require("QVHud", reinterpret_cast<const void*>(&marker));
  EXPECT_EQ(found->bundlePath(), "/Applications/Sample.app/Contents/Resources/QVCategoryKit_QVHud.bundle");
}

TEST_F(ModuleBundleTest, NoBundleStopsTheProgramFromTheModulesAccessorLine) {
  // The threadsafe style runs the test program afresh for the dying statement instead of
  // continuing in a bare fork, so the fixture is built again there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is matched against the error output of the dying process. No bundle was made in
  // this test, so both search places are empty.
  EXPECT_DEATH(ModuleBundle::require("QVHud", reinterpret_cast<const void*>(&marker)),
               "QVHud/resource_bundle_accessor:44: Fatal error: unable to find bundle named QVCategoryKit_QVHud\n");
}

}  // namespace
}  // namespace platform
