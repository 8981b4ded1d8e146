/*
 * Checks where QVDataManager looks for the settings file, what it accepts as settings and when it
 * reads the file again. The paths are macOS paths that a temporary root maps to real files, so the
 * tests can plant links, FIFOs and other users' files there. The fixture makes the process look
 * like the helper, with bob as console user, and that user decides the path. getData gives the
 * bare dictionary or nothing, while readSettings gives a shared result that also holds the parsed
 * Config. A refusal shows as nullopt from the first and as a null pointer from the second.
 */
#include "helper/settings/QVDataManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "Sources/QVKit/AppDirectories.h"
#include "Sources/QVKit/QVLog.h"
#include "platform/foundation/CapturingLogSink.h"
#include "platform/foundation/Facts.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"
#include "tests/support/ScopedLogSwitches.h"

namespace helper {
namespace {

namespace fs = std::filesystem;
using platform::Value;

// The identifier in this path lacks the ".Helper" ending of the fixture's bundle: the helper reads
// the main program's folder, not its own.
constexpr const char* folder = "/Users/bob/Library/Application Support/com.Tolvane.Voltmere/Data";
constexpr const char* settingsFile = "/Users/bob/Library/Application Support/com.Tolvane.Voltmere/Data/BatteryConfig.plist";

// The body goes in as it is, without escaping, so callers must pass well-formed XML.
std::string xmlPlist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// A settings file of exactly `size` bytes: one key whose text fills it up.
std::string settingsOfSize(std::size_t size) {
  // Measures the file without padding, and the rest is filled with one-byte characters. The size
  // asked for must be at least this length, since the subtraction below is unsigned.
  std::string empty = xmlPlist("<dict><key>state</key><true/><key>pad</key><string></string></dict>");
  std::string body = "<dict><key>state</key><true/><key>pad</key><string>" + std::string(size - empty.size(), 'x') +
                     "</string></dict>";
  return xmlPlist(body);
}

// Leaves the settings folder out on purpose: tests that need it call makeFolder(), and one test
// checks what happens without it.
class QVDataManagerTest : public ::testing::Test {
 protected:
  QVDataManagerTest() {
    fs::create_directories(root_.host("/etc"));
    root_.addUser("bob", 501);
    root_.writeFile(platform::Facts::ConsoleUserFile, "bob 501\n");
  }

  std::string host(const std::string& macPath) const { return root_.host(macPath); }
  void makeFolder() const { fs::create_directories(host(folder)); }

  testsupport::TemporaryRoot root_;
  testsupport::ScopedMainBundle bundle_{root_, {{"CFBundleIdentifier", Value("com.Tolvane.Voltmere.Helper")}}};
};

TEST_F(QVDataManagerTest, TheHelperLooksInTheConsoleUsersFolderAndSaysWhere) {
  platform::ScopedLogCapture log;
  {
    // Logging is on for this one getData call. settingsPath() is called after the block, so it has
    // no part in the single line expected.
    testsupport::ScopedLogSwitches logging;
    QVDataManager::getData();
  }
  EXPECT_EQ(QVDataManager::settingsPath(), settingsFile);
  EXPECT_EQ(log.messages(), std::vector<std::string>{std::string("配置信息路径 ") + settingsFile});
  EXPECT_TRUE(fs::is_directory(root_.host(QVKit::DocumentPath()))) << "the program's own folder is made on the way";
}

TEST_F(QVDataManagerTest, TheFolderIsNamedAfterTheConsoleUserWhateverTheirHome) {
  // Carol's home entry lies outside /Users, yet the expected path is under /Users/carol: the path
  // is built from the name, not from the home folder in the user database.
  root_.writeFile("/etc/passwd", "carol:x:502:20:Carol:/Volumes/Home/carol:/bin/zsh\n");
  root_.writeFile(platform::Facts::ConsoleUserFile, "carol 502\n");
  EXPECT_EQ(QVDataManager::settingsPath(),
            "/Users/carol/Library/Application Support/com.Tolvane.Voltmere/Data/BatteryConfig.plist");
}

// Does without the fixture, because the bundle identifier decides the branch and no console user
// is needed here.
TEST(QVDataManagerOutsideTheHelperTest, AnyOtherProgramUsesItsOwnDataFolder) {
  testsupport::TemporaryRoot root;
  testsupport::ScopedMainBundle bundle{root, {{"CFBundleIdentifier", Value("com.Tolvane.Voltmere")}}};
  EXPECT_EQ(QVDataManager::settingsPath(), QVKit::DocumentPath() + "/BatteryConfig.plist");
}

TEST_F(QVDataManagerTest, ReadsTheSettingsDictionary) {
  makeFolder();
  root_.writeFile(settingsFile, xmlPlist("<dict><key>state</key><true/><key>maxLimitLevel</key><integer>70</integer></dict>"));
  EXPECT_EQ(QVDataManager::getData(), (Value::Dict{{"state", Value(true)}, {"maxLimitLevel", Value(70)}}));
}

// The first call creates the file and still returns nothing. The second finds it there with 0
// bytes, which is no property list, and returns nothing as well.
TEST_F(QVDataManagerTest, AMissingFileIsCreatedEmptyAndReadsAsNothingUntilWritten) {
  makeFolder();
  EXPECT_EQ(QVDataManager::getData(), std::nullopt);
  ASSERT_TRUE(fs::is_regular_file(host(settingsFile)));
  EXPECT_EQ(fs::file_size(host(settingsFile)), 0u);
  EXPECT_EQ(QVDataManager::getData(), std::nullopt);
}

TEST_F(QVDataManagerTest, AMissingFolderIsNotMade) {
  EXPECT_EQ(QVDataManager::getData(), std::nullopt);
  EXPECT_FALSE(fs::exists(host(folder)));
}

// The last two entries are valid property lists whose top level is not a dictionary, so parsing
// alone is not enough to accept a file.
TEST_F(QVDataManagerTest, WhatIsNotASettingsDictionaryIsNoSettings) {
  makeFolder();
  const std::vector<std::pair<const char*, std::string>> contents{
      {"empty", ""},
      {"garbage", "\x01\x02 not a property list"},
      {"an array", xmlPlist("<array><integer>1</integer></array>")},
      {"a text", xmlPlist("<string>state</string>")},
  };
  for (const auto& [what, text] : contents) {
    root_.writeFile(settingsFile, text);
    EXPECT_EQ(QVDataManager::getData(), std::nullopt) << what;
  }
}

// Tests both sides of the limit: a file of exactly maxSettingsSize bytes is read, and one byte
// more gives nothing at all rather than a shortened read.
TEST_F(QVDataManagerTest, AtMostOneMebibyteIsRead) {
  makeFolder();
  root_.writeFile(settingsFile, settingsOfSize(QVDataManager::maxSettingsSize));
  auto read = QVDataManager::getData();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->at("state"), Value(true));
  root_.writeFile(settingsFile, settingsOfSize(QVDataManager::maxSettingsSize + 1));
  EXPECT_EQ(QVDataManager::getData(), std::nullopt);
}

TEST_F(QVDataManagerTest, NeitherLinksNorSpecialFilesAreFollowedOrCreatedThrough) {
  makeFolder();
  const std::string settings = xmlPlist("<dict><key>state</key><true/></dict>");
  // The link's target holds valid settings, so getting nothing below can come only from refusing
  // the link.
  root_.writeFile("/private/var/root/elsewhere.plist", settings);

  fs::create_symlink(host("/private/var/root/elsewhere.plist"), host(settingsFile));
  EXPECT_EQ(QVDataManager::getData(), std::nullopt) << "a link to a readable file";
  fs::remove(host(settingsFile));

  // The target's folder exists by now, so a create that followed the link would succeed and leave
  // a file behind.
  fs::create_symlink(host("/private/var/root/made-by-root"), host(settingsFile));
  EXPECT_EQ(QVDataManager::getData(), std::nullopt) << "a dangling link";
  EXPECT_FALSE(fs::exists(host("/private/var/root/made-by-root"))) << "nothing is created through it";
  fs::remove(host(settingsFile));

  // Opening a FIFO for reading normally blocks until a writer comes, and none comes here. A plain
  // blocking open would stop the test at the next line.
  ASSERT_EQ(mkfifo(host(settingsFile).c_str(), 0600), 0);
  EXPECT_EQ(QVDataManager::getData(), std::nullopt) << "a FIFO, which must not hang the reader";
  fs::remove(host(settingsFile));

  // POSIX lets a folder be opened for reading, so a successful open does not prove that there is a
  // file to read.
  fs::create_directory(host(settingsFile));
  EXPECT_EQ(QVDataManager::getData(), std::nullopt) << "a folder";
}

// Here the file itself is a regular one and a folder above it is the link, so a check of the last
// path component alone would miss it. The first target holds valid settings, to test reading. The
// second is empty, to test creating.
TEST_F(QVDataManagerTest, ALinkedFolderOnTheWayIsRefused) {
  // Makes the parent only, which leaves the folder's own name free for the link.
  fs::create_directories(host("/Users/bob/Library/Application Support/com.Tolvane.Voltmere"));
  root_.writeFile("/private/var/root/Data/BatteryConfig.plist", xmlPlist("<dict><key>state</key><true/></dict>"));
  fs::create_directories(host("/private/var/root/Empty"));
  fs::create_symlink(host("/private/var/root/Data"), host(folder));
  EXPECT_EQ(QVDataManager::getData(), std::nullopt);
  fs::remove(host(folder));
  fs::create_symlink(host("/private/var/root/Empty"), host(folder));
  EXPECT_EQ(QVDataManager::getData(), std::nullopt);
  EXPECT_FALSE(fs::exists(host("/private/var/root/Empty/BatteryConfig.plist"))) << "not created through the link";
}

// Limits of two digits give files of equal length, so 70 and 60 cannot be told apart by size.
std::string limitSettings(int maxLimitLevel) {
  return xmlPlist("<dict><key>state</key><true/><key>maxLimitLevel</key><integer>" + std::to_string(maxLimitLevel) +
                  "</integer></dict>");
}

TEST_F(QVDataManagerTest, AnUnchangedFileIsNotParsedAgain) {
  makeFolder();
  root_.writeFile(settingsFile, limitSettings(70));
  auto first = QVDataManager::readSettings();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->config->maxLimitLevel, 70);
  // Compares the pointers: the second call must hand out the same object, not an equal copy parsed
  // again.
  EXPECT_EQ(QVDataManager::readSettings(), first) << "the very same settings";
  EXPECT_EQ(QVDataManager::getData(), first->dict);
}

// Each change gives the file other settings of the same size; each must be read afresh.
TEST_F(QVDataManagerTest, ARewriteAReplacementByRenameOrAnotherConsoleUserReadsAfresh) {
  const std::vector<std::pair<const char*, std::function<void(int)>>> changes{
      {"rewritten in place", [&](int limit) { root_.writeFile(settingsFile, limitSettings(limit)); }},
      {"replaced by rename",
       [&](int limit) {
         // The new file gets a name in the same folder first, so the rename swaps in a different
         // file under the old path.
         root_.writeFile(std::string(folder) + "/BatteryConfig.plist.new", limitSettings(limit));
         fs::rename(host(std::string(folder) + "/BatteryConfig.plist.new"), host(settingsFile));
       }},
      {"another console user",
       [&](int limit) {
         // Bob's file stays as it was with 70, so reading 60 afterwards proves that the path was
         // worked out again.
         root_.addUser("carol", 502);
         const std::string carols = "/Users/carol/Library/Application Support/com.Tolvane.Voltmere/Data/BatteryConfig.plist";
         root_.writeFile(carols, limitSettings(limit));
         root_.writeFile(platform::Facts::ConsoleUserFile, "carol 502\n");
       }},
  };
  makeFolder();
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Puts back what an earlier change may have altered: the last one leaves carol as console
    // user, and the others leave 60 in bob's file.
    root_.writeFile(platform::Facts::ConsoleUserFile, "bob 501\n");
    root_.writeFile(settingsFile, limitSettings(70));
    auto before = QVDataManager::readSettings();
    ASSERT_TRUE(before);
    ASSERT_EQ(before->config->maxLimitLevel, 70);
    // Within the same tick of the file clock, a rewrite of the same size can keep the file's times.
    change(60);
    auto after = QVDataManager::readSettings();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->config->maxLimitLevel, 60);
    EXPECT_EQ(after->dict.at("maxLimitLevel"), Value(60));
  }
}

TEST_F(QVDataManagerTest, AFileReplacedByALinkIsRefusedAfterItWasRead) {
  makeFolder();
  root_.writeFile(settingsFile, limitSettings(70));
  ASSERT_TRUE(QVDataManager::readSettings());
  fs::create_directories(host("/private/var/root"));
  // The rename keeps the file itself, so the link leads to the very file that was read a moment
  // ago. Recognising the file must not be enough to hand out the earlier settings again.
  fs::rename(host(settingsFile), host("/private/var/root/elsewhere.plist"));
  fs::create_symlink(host("/private/var/root/elsewhere.plist"), host(settingsFile));
  EXPECT_EQ(QVDataManager::readSettings(), nullptr);
}

}  // namespace
}  // namespace helper
