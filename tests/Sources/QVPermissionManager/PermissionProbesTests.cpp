/*
 * Checks how the manager finds out whether each permission is granted, using real files and
 * processes under the simulated root. Full Disk Access is judged by trying candidate files, Screen
 * Recording by looking for a readable window name of another application, and Accessibility by the
 * trust test. The tests set up files, grants, environment variables or a window list, then ask the
 * shared manager, which must read that state again at each call.
 */
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "Sources/QVPermissionManager/QVPermissionManager.h"
#include "Sources/QVPermissionManager/SystemPermissionProbes.h"
#include "platform/coregraphics/CGWindowList.h"
#include "tests/Sources/QVPermissionManager/PermissionFixture.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/ScopedEnvironmentVariable.h"

namespace QVPermissionManager::testing {
namespace {

using platform::Value;

// Zero is a valid raw value and gives the kind none, while a value outside the range gives no kind
// at all. 3 and 4 are the two sides of the limit.
TEST(QVPermissionAuthType, RawValuesZeroToThreeAreKindsAndTheRestNone) {
  EXPECT_EQ(permissionAuthType(0), QVPermissionAuthType::none);
  EXPECT_EQ(permissionAuthType(1), QVPermissionAuthType::accessibility);
  EXPECT_EQ(permissionAuthType(2), QVPermissionAuthType::fullDiskAccess);
  EXPECT_EQ(permissionAuthType(3), QVPermissionAuthType::screenCapture);
  EXPECT_EQ(permissionAuthType(4), std::nullopt);
  EXPECT_EQ(permissionAuthType(255), std::nullopt);
}

class FullDiskAccessProbeTest : public PermissionFixture {
 protected:
  bool probe() const { return QVPermissionManager::shared()->getFullDiskAccessIsEnabled(); }
};

// The four candidates are named in the order in which fullDiskAccessCandidates() lists them. The
// first two lie in the account's home and drop out when no home is known; the other two do not
// depend on it.
constexpr const char* safariTabs = "/Users/alice/Library/Safari/CloudTabs.db";
constexpr const char* safariBookmarks = "/Users/alice/Library/Safari/Bookmarks.plist";
constexpr const char* privacyDatabase = "/Library/Application Support/com.apple.TCC/TCC.db";
constexpr const char* timeMachine = "/Library/Preferences/com.apple.TimeMachine.plist";

TEST_F(FullDiskAccessProbeTest, TheFilesOpenOnlyWithTheGrantWhetherOrNotTheyAreThere) {
  struct Case {
    const char* what;
    std::vector<const char*> files;
    // Without a value grant() is not called, which differs from a grant recorded as false.
    std::optional<bool> granted;  // none: no facts at all
    bool answer;
  };
  // The lists of granted and withheld cases leave out the privacy database because grant() puts it
  // in place itself. That is also why the last case, with no files of its own, still has one
  // candidate to open.
  const Case cases[] = {
      {"all four there, no facts", {safariTabs, safariBookmarks, privacyDatabase, timeMachine}, std::nullopt, false},
      {"all four there, not granted", {safariTabs, safariBookmarks, timeMachine}, false, false},
      {"all four there, granted", {safariTabs, safariBookmarks, timeMachine}, true, true},
      {"only the privacy database, granted", {}, true, true},
  };
  for (const auto& c : cases) {
    // Clears the candidates and the facts of the previous case. The grant has to come after this,
    // or it would be deleted with the rest.
    std::filesystem::remove_all(root_.host("/Library"));
    std::filesystem::remove_all(root_.host("/Users/alice/Library"));
    for (const char* file : c.files) root_.writeFile(file, "x");
    if (c.granted) grant(platform::kTCCServiceSystemPolicyAllFiles, *c.granted);
    EXPECT_EQ(probe(), c.answer) << c.what;
  }
}

// Walks through the sources of the home directory in turn. The account's entry wins even though
// $HOME points elsewhere. Without the entry, $HOME is used outside a sandbox but not inside one,
// where the two home candidates are dropped and a message goes to stderr. Once the entry is back,
// the sandbox gets the account's home again.
TEST_F(FullDiskAccessProbeTest, TheHomeCandidatesComeFromTheUserDatabaseInASandbox) {
  testsupport::ScopedEnvironmentVariable processHome("HOME", "/Users/container");
  const std::vector<std::string> systemFiles = {privacyDatabase, timeMachine};
  EXPECT_EQ(fullDiskAccessCandidates(),
            (std::vector<std::string>{safariTabs, safariBookmarks, privacyDatabase, timeMachine}));

  std::filesystem::remove(root_.host("/etc/passwd"));
  EXPECT_EQ(fullDiskAccessCandidates(),
            (std::vector<std::string>{"/Users/container/Library/Safari/CloudTabs.db",
                                      "/Users/container/Library/Safari/Bookmarks.plist", privacyDatabase, timeMachine}))
      << "outside a sandbox the process's home, here from $HOME";

  testsupport::ScopedEnvironmentVariable sandbox("APP_SANDBOX_CONTAINER_ID", "");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(fullDiskAccessCandidates(), systemFiles) << "a sandbox without an account home: the system files only";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to retrieve home directory in sandbox mode.\n");

  root_.addUser("alice", ::getuid());
  EXPECT_EQ(fullDiskAccessCandidates(),
            (std::vector<std::string>{safariTabs, safariBookmarks, privacyDatabase, timeMachine}))
      << "the account's home, not $HOME";
}

TEST_F(FullDiskAccessProbeTest, ASandboxWithoutAHomeStillAnswersFromTheSystemFiles) {
  std::filesystem::remove(root_.host("/etc/passwd"));
  testsupport::ScopedEnvironmentVariable sandbox("APP_SANDBOX_CONTAINER_ID", "com.example.permissions");
  ::testing::internal::CaptureStderr();
  // With /Library cleared by the fixture no candidate exists yet, so the answer is false; the
  // grant that follows creates the privacy database, which can then be opened.
  EXPECT_FALSE(probe());
  grant(platform::kTCCServiceSystemPolicyAllFiles, true);
  EXPECT_TRUE(probe());
  // Searched for instead of compared whole, since two probes ran and each may have written the
  // message.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Failed to retrieve home directory in sandbox mode."),
            std::string::npos);
}

// Opening a FIFO for reading normally waits for a writer, and none comes here, so the probe has to
// open its candidates without blocking. The FIFO takes the place of the first candidate.
TEST_F(FullDiskAccessProbeTest, AFifoAtACandidateAnswersAtOnce) {
  grant(platform::kTCCServiceSystemPolicyAllFiles, true);
  std::filesystem::create_directories(root_.host("/Users/alice/Library/Safari"));
  ASSERT_EQ(::mkfifo(root_.host(safariTabs).c_str(), 0600), 0);
  // Runs on another thread so that the test can put a limit on the wait.
  auto answer = std::async(std::launch::async, [this] { return probe(); });
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the open blocked";
  EXPECT_TRUE(answer.get());
}

// Windows of other applications: copies of a small program named "Dock" and "Finder".
class ScreenCaptureProbeTest : public PermissionFixture {
 protected:
  // Both programs run for the length of the test, so that their process ids belong to live owners
  // of windows. installed() may be called this early because root_ belongs to the base class and
  // is already set.
  ScreenCaptureProbeTest() : dock_(installed("Dock")), finder_(installed("Finder")) {}

  std::string installed(const std::string& name) const {
    const std::string path = root_.host("/System/Library/CoreServices/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(testsupport::RunningProgram::built("tests/fixtures/BundledProcess/BundledProcess"), path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  // Leaving the name out of the entry stands for a window whose name cannot be read, so the key
  // itself is omitted.
  static Value window(std::int64_t pid, std::optional<std::string> name = "Window") {
    Value::Dict entry{{"pid", pid}, {"layer", 0}, {"onscreen", true}};
    if (name) entry["name"] = *name;
    return entry;
  }
  bool probe() const { return QVPermissionManager::shared()->getScreenCaptureIsEnabled(); }

  testsupport::RunningProgram dock_, finder_;
};

TEST_F(ScreenCaptureProbeTest, TheFirstNamedWindowOfAnotherApplicationThatIsNotTheDockAnswers) {
  // Starting a process and stopping it yields an id that was real but has no owner any more.
  testsupport::RunningProgram ended(installed("Mail"));
  const pid_t gone = ended.pid();
  ended.stop();
  const std::int64_t own = ::getpid();
  struct Case {
    const char* what;
    Value::Array windows;
    bool granted;
    bool answer;
  };
  // The probe must pass over windows that prove nothing and go on to the next one: this process
  // can read its own names without a grant, and the Dock is excluded too. 1 << 40 is
  // 1099511627776, which does not fit a 32-bit process id; cut to 32 bits it would become 0, so it
  // has to be rejected and not converted. The case with four windows has its only useful one at
  // the end, which shows that the search does not stop early.
  const Case cases[] = {
      {"no windows", {}, true, false},
      {"a named window of this process", {window(own)}, true, false},
      {"a named window of the Dock", {window(dock_.pid())}, true, false},
      {"a Finder window, its name stripped without the grant", {window(finder_.pid())}, false, false},
      {"a Finder window without a name", {window(finder_.pid(), std::nullopt)}, true, false},
      {"a Finder window with an empty name", {window(finder_.pid(), "")}, true, true},
      {"a named window of a process that is gone", {window(gone)}, true, false},
      {"an owner beyond 32 bits", {window(std::int64_t{1} << 40)}, true, false},
      {"the Finder after windows that do not count",
       {window(own), window(dock_.pid()), window(gone), window(finder_.pid())},
       true,
       true},
      {"a desktop element of the Finder", {Value::Dict{{"pid", finder_.pid()}, {"name", "Desktop"},
                                                      {"layer", platform::kCGDesktopWindowLevel}}}, true, false},
  };
  for (const auto& c : cases) {
    testsupport::writePropertyList(root_, platform::windowServerListPath, c.windows);
    // The window list stays the same whatever the grant; the names are withheld when the list is
    // read.
    grant(platform::kTCCServiceScreenCapture, c.granted);
    EXPECT_EQ(probe(), c.answer) << c.what;
  }
}

// The grant is in place throughout, so a false answer comes from the unreadable list alone. The
// version is changed between the probes and takes effect at once, with 10.15 as the first version
// that needs the list.
TEST_F(ScreenCaptureProbeTest, NoListIsNotGrantedExceptBeforeMacOS1015) {
  grant(platform::kTCCServiceScreenCapture, true);
  root_.writeFile(platform::windowServerListPath, "no list");
  EXPECT_FALSE(probe());
  testsupport::useSystemVersion(root_, "10.14.6");
  EXPECT_TRUE(probe()) << "no window list is read before 10.15";
  testsupport::useSystemVersion(root_, "10.15");
  EXPECT_FALSE(probe());
}

// The answers go from false to true and back within one process, so the manager may not keep an
// earlier result.
TEST_F(PermissionFixture, TheAccessibilityProbeIsTheTrustTestReadAfresh) {
  auto manager = QVPermissionManager::shared();
  EXPECT_FALSE(manager->getPrivacyAccessibilityIsEnabled());
  grant(platform::kTCCServiceAccessibility, true);
  EXPECT_TRUE(manager->getPrivacyAccessibilityIsEnabled());
  grant(platform::kTCCServiceAccessibility, false);
  EXPECT_FALSE(manager->getPrivacyAccessibilityIsEnabled());
}

}  // namespace
}  // namespace QVPermissionManager::testing
