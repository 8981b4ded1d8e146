#include "helper/AppManager/MainApplicationLookup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"

#include "tests/support/RunningProgram.h"
#include "tests/support/TemporaryRoot.h"

namespace helper {
namespace {

// Of this test program alone: the processes are looked for machine-wide, where other tests run theirs.
const std::string mainApplication = "com.Tolvane.Voltmere.Lookup" + std::to_string(getpid());

// The workspace's answer, counted (how often the processes were looked through) and kept (which
// processes were found last).
class MainApplicationLookupTest : public ::testing::Test {
 protected:
  std::string install(const std::string& macPath) {
    return testsupport::installBundledApplication(root_, macPath, mainApplication);
  }

  // Asks the lookup on another thread and fails the test when no answer comes in time (a safety net
  // only: a sound lookup answers in milliseconds). Readers held at `fifos` are then let go until it
  // answers, so that the test ends. The processes the scan found are left in found_.
  bool isRunningWithin(const std::vector<std::string>& fifos) {
    auto answer = std::async(std::launch::async, [this] { return lookup_.isRunning(mainApplication); });
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the lookup is held by a file it opened";
      do {
        for (const auto& fifo : fifos) releaseReaderOf(fifo);
      } while (answer.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    }
    return answer.get();
  }

  bool found(pid_t pid) const { return std::find(found_.begin(), found_.end(), pid) != found_.end(); }

  testsupport::TemporaryRoot root_;
  std::atomic<int> scans_{0};
  std::vector<pid_t> found_;
  MainApplicationLookup lookup_{[this](const std::string& identifier) {
    ++scans_;
    auto applications = platform::NSRunningApplication::runningApplicationsWithBundleIdentifier(identifier);
    found_.clear();
    for (const auto& application : applications) found_.push_back(application->processIdentifier());
    return applications;
  }};

 private:
  // A writer that comes and goes gives a reader waiting on the FIFO its end of file.
  static void releaseReaderOf(const std::string& fifo) {
    int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
};

// An Info.plist naming the main application, then stretched without using the disk to far more than
// anyone would read into memory.
void makeHugeSparseInfoPlist(const std::string& hostPath) {
  const platform::Value info(platform::Value::Dict{{"CFBundleIdentifier", mainApplication}});
  ASSERT_TRUE(platform::PropertyList::writeFile(hostPath, info, platform::PropertyList::Format::XML));
  ASSERT_EQ(::truncate(hostPath.c_str(), off_t{200} << 30), 0);
}

void replaceByFifo(const std::string& hostPath) {
  std::filesystem::remove(hostPath);
  ASSERT_EQ(::mkfifo(hostPath.c_str(), 0644), 0);
}

TEST_F(MainApplicationLookupTest, TheProcessFoundLastIsConfirmedWithoutLookingThroughAllAgain) {
  testsupport::RunningProgram application(install("/Applications/Voltmere.app"));
  EXPECT_TRUE(lookup_.isRunning(mainApplication));
  for (int pass = 0; pass < 10; ++pass) EXPECT_TRUE(lookup_.isRunning(mainApplication));
  // Eleven questions and one search: the ten in the loop only confirm the remembered process.
  EXPECT_EQ(scans_, 1);
}

TEST_F(MainApplicationLookupTest, OnceItHasEndedTheProcessesAreLookedThroughAgain) {
  auto first = std::make_unique<testsupport::RunningProgram>(install("/Applications/Voltmere.app"));
  ASSERT_TRUE(lookup_.isRunning(mainApplication));
  testsupport::RunningProgram second(install("/Applications/Voltmere Copy.app"));
  first->stop();
  EXPECT_TRUE(lookup_.isRunning(mainApplication)) << "the other copy runs";
  EXPECT_EQ(scans_, 2);
  second.stop();
  EXPECT_FALSE(lookup_.isRunning(mainApplication));
  EXPECT_FALSE(lookup_.isRunning(mainApplication));
  // One search found the first copy and one more the second. After that no running process is
  // remembered, so both negative answers cost a search, which makes 4.
  EXPECT_EQ(scans_, 4) << "nothing to confirm: every question looks";
}

TEST_F(MainApplicationLookupTest, AnotherBundleIsLookedForAfresh) {
  testsupport::RunningProgram application(install("/Applications/Voltmere.app"));
  ASSERT_TRUE(lookup_.isRunning(mainApplication));
  EXPECT_FALSE(lookup_.isRunning("com.Tolvane.Other"));
  EXPECT_EQ(scans_, 2);
}

// A user's programs, made by their owner into traps for whoever looks at them, running beside the
// main application: the lookup still answers, and takes nothing for a bundle that it cannot read.
TEST_F(MainApplicationLookupTest, AnswersWhateverTheFilesOfOtherRunningProgramsAre) {
  using RunningProgram = testsupport::RunningProgram;
  struct Case {
    const char* trap;
    // Installs and starts the program; returns the FIFOs a careless reader would wait on.
    std::function<std::vector<std::string>(std::unique_ptr<RunningProgram>&)> start;
    // The bundle identifier the process is known by afterwards.
    std::string knownAs;
  };
  const Case cases[] = {
      {"a removed program's name taken by a FIFO",
       [this](auto& program) -> std::vector<std::string> {
         const std::string path = root_.host("/Users/robin/prog");
         std::filesystem::create_directories(root_.host("/Users/robin"));
         std::filesystem::copy_file(RunningProgram::built("tests/fixtures/BundledProcess/BundledProcess"), path);
         program = std::make_unique<RunningProgram>(path);
         std::filesystem::remove(path);
         const std::string fifo = path + " (deleted)";  // what the kernel's link to the removed file reads
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
         return {fifo};
       },
       // The program itself, read through the kernel's link, still carries its Info.plist.
       "com.Tolvane.Voltmere.BundledProcess"},
      {"a huge sparse Info.plist",
       [this](auto& program) -> std::vector<std::string> {
         program = std::make_unique<RunningProgram>(install("/Users/robin/Applications/Huge.app"));
         makeHugeSparseInfoPlist(root_.host("/Users/robin/Applications/Huge.app/Contents/Info.plist"));
         return {};
       },
       ""},
      {"a FIFO as Info.plist",
       [this](auto& program) -> std::vector<std::string> {
         program = std::make_unique<RunningProgram>(install("/Users/robin/Applications/Fifo.app"));
         const std::string fifo = root_.host("/Users/robin/Applications/Fifo.app/Contents/Info.plist");
         replaceByFifo(fifo);
         return {fifo};
       },
       ""},
      {"a FIFO as its localized names",
       [this](auto& program) -> std::vector<std::string> {
         program = std::make_unique<RunningProgram>(install("/Users/robin/Applications/Named.app"));
         const std::string fifo =
             root_.host("/Users/robin/Applications/Named.app/Contents/Resources/en.lproj/InfoPlist.strings");
         std::filesystem::create_directories(std::filesystem::path(fifo).parent_path());
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
         return {fifo};
       },
       mainApplication},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trap);
    RunningProgram application(install("/Applications/Voltmere.app"));
    std::unique_ptr<RunningProgram> trap;
    auto fifos = c.start(trap);
    ASSERT_TRUE(trap && trap->isRunning());

    EXPECT_TRUE(isRunningWithin(fifos)) << "the main application counts";
    EXPECT_TRUE(found(application.pid()));
    EXPECT_EQ(found(trap->pid()), c.knownAs == mainApplication);
    auto seen = platform::NSRunningApplication::withProcessIdentifier(trap->pid());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->bundleIdentifier(), c.knownAs);
    trap.reset();
    std::filesystem::remove_all(root_.host("/Users/robin"));
  }
}

}  // namespace
}  // namespace helper
