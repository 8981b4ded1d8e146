/*
 * Starts real processes and checks that they can be looked up by bundle identifier or process id,
 * with the right executable, and that they vanish from the results once stopped. A process gets
 * its identifier from the Info.plist embedded in its executable, or from the bundle around it when
 * it runs inside an app. Tests on the fixed embedded identifier only ask whether their own pid is
 * listed, while tests on a unique identifier can demand exact counts.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/appkit/NSRunningApplication.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

constexpr const char* embeddedIdentifier = "com.Tolvane.Voltmere.BundledProcess";

std::string bundledProcess() {
  return testsupport::RunningProgram::built("tests/fixtures/BundledProcess/BundledProcess");
}

// Besides collecting the pids, checks that each application returned carries the identifier asked
// for. That check is non-fatal, so the list is still built in full.
std::vector<pid_t> pidsOf(const std::string& bundleIdentifier) {
  std::vector<pid_t> pids;
  for (const auto& application : NSRunningApplication::runningApplicationsWithBundleIdentifier(bundleIdentifier)) {
    EXPECT_EQ(application->bundleIdentifier(), bundleIdentifier);
    pids.push_back(application->processIdentifier());
  }
  return pids;
}

// Tests membership rather than equality, because other processes started from the same fixture may
// share the identifier.
bool listed(const std::string& bundleIdentifier, pid_t pid) {
  auto pids = pidsOf(bundleIdentifier);
  return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

// Each test's own identifier, so that tests running side by side never see each other's process.
std::string uniqueIdentifier(const std::string& name) {
  // The name keeps tests within one process apart, and the pid keeps test processes that run at
  // the same time apart.
  return "com.Tolvane.Voltmere.Test." + name + "." + std::to_string(getpid());
}

TEST(NSRunningApplication, FindsAProgramByTheInfoPlistItCarriesUntilItEnds) {
  testsupport::RunningProgram program(bundledProcess());
  ASSERT_TRUE(program.isRunning());
  EXPECT_TRUE(listed(embeddedIdentifier, program.pid()));
  EXPECT_TRUE(listed(embeddedIdentifier, program.pid())) << "a process seen before is still found";

  auto applications = NSRunningApplication::runningApplicationsWithBundleIdentifier(embeddedIdentifier);
  auto own = std::find_if(applications.begin(), applications.end(),
                          [&](const auto& application) { return application->processIdentifier() == program.pid(); });
  // Fatal, because the iterator is dereferenced on the next line.
  ASSERT_NE(own, applications.end());
  EXPECT_EQ((*own)->executablePath(), std::filesystem::canonical(bundledProcess()).string());

  // Copied while the program runs, so the check after stop() does not depend on what pid() returns
  // by then.
  const pid_t ended = program.pid();
  program.stop();
  EXPECT_FALSE(listed(embeddedIdentifier, ended));
}

TEST(NSRunningApplication, AProgramInsideAnAppBelongsToThatBundle) {
  testsupport::TemporaryRoot root;
  const std::string identifier = uniqueIdentifier("App");
  const std::string executable = testsupport::installBundledApplication(root, "/Applications/Probe.app", identifier);
  // Installing an app is not enough to list it; nothing may be found until its executable runs.
  EXPECT_TRUE(pidsOf(identifier).empty());

  testsupport::RunningProgram program(executable);
  ASSERT_TRUE(program.isRunning());
  auto applications = NSRunningApplication::runningApplicationsWithBundleIdentifier(identifier);
  ASSERT_EQ(applications.size(), 1u);
  EXPECT_EQ(applications[0]->processIdentifier(), program.pid());
  EXPECT_EQ(applications[0]->executablePath(), executable);
  EXPECT_FALSE(listed(embeddedIdentifier, program.pid())) << "the bundle's Info.plist, not the embedded one";

  program.stop();
  EXPECT_TRUE(pidsOf(identifier).empty());
}

TEST(NSRunningApplication, NoIdentifierNoApplications) {
  // An empty identifier must match nothing, rather than every process that has no identifier.
  EXPECT_TRUE(pidsOf("").empty());
  EXPECT_TRUE(pidsOf(uniqueIdentifier("Nobody")).empty());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(NSRunningApplication, AnyLiveProcessIsFoundByItsIdentifierWithItsExecutable) {
  auto current = NSRunningApplication::current();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->processIdentifier(), getpid());
  ASSERT_TRUE(current->executableURL());
  // /proc/self/exe is the kernel's link to the running executable; canonical() resolves it to the
  // real path for the comparison.
  EXPECT_EQ(current->executableURL()->path(), std::filesystem::canonical("/proc/self/exe").string());

  testsupport::TemporaryRoot root;
  const std::string copy = root.host("/System/Library/CoreServices/Finder");
  // copy_file() does not create missing directories, so the parents have to exist first.
  std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
  std::filesystem::copy_file(bundledProcess(), copy);
  testsupport::RunningProgram finder(copy);
  ASSERT_TRUE(finder.isRunning());
  auto found = NSRunningApplication::withProcessIdentifier(finder.pid());
  ASSERT_TRUE(found);
  ASSERT_TRUE(found->executableURL());
  // The program is launched by the host path that root.host() gave, yet the URL shows its path as
  // seen from inside the root.
  EXPECT_EQ(found->executableURL()->path(), "/System/Library/CoreServices/Finder") << "a macOS path inside the root";
  EXPECT_EQ(found->executableURL()->lastPathComponent(), "Finder");

  const pid_t gone = finder.pid();
  finder.stop();
  EXPECT_FALSE(NSRunningApplication::withProcessIdentifier(gone));
  // In calls such as kill(), zero and negative values address groups of processes, not one
  // process, so no application may be found for them.
  EXPECT_FALSE(NSRunningApplication::withProcessIdentifier(0));
  EXPECT_FALSE(NSRunningApplication::withProcessIdentifier(-1));
}

}  // namespace
}  // namespace platform
