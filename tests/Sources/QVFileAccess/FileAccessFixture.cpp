/*
 * Gives the file access tests a private file system root, a main bundle with its strings, and a
 * clean bookmark store. A global environment sets up the root and bundle once for the whole run,
 * while the fixture's constructor makes a folder for each test, clears the stored entries and
 * starts capturing standard output. The helpers create folders, read and change the store, make
 * bookmarks and return what was printed.
 */
#include "tests/Sources/QVFileAccess/FileAccessFixture.h"

#include <cstdio>
#include <variant>

namespace QVFileAccess {

std::unique_ptr<testsupport::TemporaryRoot> FileAccessMac::root;
std::unique_ptr<testsupport::ScopedMainBundle> FileAccessMac::mainBundle;

namespace {
// Registers the environment during static initialisation, before the tests run. GoogleTest takes
// ownership of the pointer, so it must not be deleted here.
[[maybe_unused]] auto* const fileAccessMac = ::testing::AddGlobalTestEnvironment(new FileAccessMac);
}  // namespace

void FileAccessMac::SetUp() {
  root = std::make_unique<testsupport::TemporaryRoot>();
  // The user gets the uid of the running process.
  root->addUser("tester", getuid());
  mainBundle = std::make_unique<testsupport::ScopedMainBundle>(
      *root, platform::Value::Dict{{"CFBundleIdentifier", "com.Tolvane.Voltmere"}, {"CFBundleName", "Voltmere"}},
      "/Applications/Voltmere.app");
  mainBundle->writeResource("QVCategoryKit_QVFileAccess.bundle/en.lproj/Localizable.strings",
                            "\"File access prompt\" = \"Authorise\";\n"
                            "\"File access title\" = \"Folder access\";\n"
                            "\"File access message\" = \"%@ needs this folder (%s %n 100%%)\";\n"
                            "\"Authorization root directory\" = \"Whole disk\";\n"
                            "\"Authorization root directory message\" = \"Let %@ read every folder\";\n");
}

void FileAccessMac::TearDown() {
  // The bundle was built on the root, so it goes first.
  mainBundle.reset();
  root.reset();
}

FileAccessTest::FileAccessTest() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite and test name together keep the folders of different tests apart.
  base_ = std::string("/Users/tester/") + info->test_suite_name() + "." + info->name();
  std::filesystem::create_directories(FileAccessMac::root->host(base_));
  auto& defaults = platform::UserDefaults::standard();
  defaults.removeObject(storeKey);
  defaults.synchronize();
  ::testing::internal::CaptureStdout();
  capturing_ = true;
}

// Capture must end here, because GoogleTest allows only one capture of standard output at a time
// and the next test's constructor starts its own.
FileAccessTest::~FileAccessTest() {
  // What was not read (a failure's report among it) goes out after all.
  if (capturing_) std::fputs(::testing::internal::GetCapturedStdout().c_str(), stdout);
}

// Creates the folder at its place on the host but returns the path as the tested code sees it. A
// folder that already exists is no error.
std::string FileAccessTest::folder(const std::string& relative) const {
  std::filesystem::create_directories(FileAccessMac::root->host(path(relative)));
  return path(relative);
}

// Returns a copy, which is empty when nothing is stored or the stored value is not a dictionary.
platform::Value::Dict FileAccessTest::store() {
  auto stored = platform::UserDefaults::standard().object(storeKey);
  return stored && stored->dict() ? *stored->dict() : platform::Value::Dict{};
}

// Reads the whole dictionary, changes one key and writes it back, so other entries are kept and an
// existing one under the same key is replaced.
void FileAccessTest::storeEntry(const std::string& key, platform::Value value) {
  platform::Value::Dict entries = store();
  entries[key] = std::move(value);
  auto& defaults = platform::UserDefaults::standard();
  defaults.set(storeKey, platform::Value(std::move(entries)));
  defaults.synchronize();
}

platform::BookmarkBytes FileAccessTest::bookmarkOf(const std::string& macPath) {
  auto made = platform::URL::fileURLWithPath(macPath).bookmarkData(platform::URL::bookmarkCreationWithSecurityScope);
  // An ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
  // empty bytes are returned.
  EXPECT_TRUE(std::holds_alternative<platform::BookmarkBytes>(made)) << macPath;
  return std::holds_alternative<platform::BookmarkBytes>(made) ? std::get<platform::BookmarkBytes>(made)
                                                              : platform::BookmarkBytes{};
}

// Returns the output since the constructor or the previous call, then starts a new capture, so
// successive calls never repeat text.
std::string FileAccessTest::printed() {
  std::string lines = ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  return lines;
}

}  // namespace QVFileAccess
