/*
 * Runs real child programs through Process and checks their output, their errors, how they ended,
 * and which programs and search path they see. A test sets input or a deadline first, calls run()
 * once, and reads the results after it returns. Scripts signal their progress through files and
 * FIFOs instead of relying on timing. The later tests place programs under a temporary root, and
 * those that change PATH or the root restore it, because both outlast a single test.
 */
#include "platform/foundation/Process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/foundation/Root.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::Process;
using Reason = Process::TerminationReason;

struct ChildRun {
  std::string script;
  std::string output;
  std::string error;
  // The exit code when reason is Exit, and the signal number when it is UncaughtSignal, so a
  // killed child gives 9.
  int status;
  Reason reason;
};

TEST(Process, CollectsBothStreamsAndHowTheChildEnded) {
  const ChildRun runs[] = {
      {"echo hi", "hi\n", "", 0, Reason::Exit},
      {"echo oops >&2; exit 3", "", "oops\n", 3, Reason::Exit},
      {"printf out; printf err >&2", "out", "err", 0, Reason::Exit},
      {"echo before; kill -KILL $$", "before\n", "", 9, Reason::UncaughtSignal},
      // A full pipe on one stream must not stall the other.
      {"head -c 100000 /dev/zero | tr '\\0' e >&2; echo after", "after\n", std::string(100000, 'e'), 0,
       Reason::Exit},
  };
  for (const ChildRun& run : runs) {
    SCOPED_TRACE(run.script);
    Process process("/bin/bash", {"-c", run.script});
    ASSERT_TRUE(process.run()) << process.launchError();
    EXPECT_EQ(process.standardOutput(), run.output);
    EXPECT_EQ(process.standardError(), run.error);
    EXPECT_EQ(process.terminationStatus(), run.status);
    EXPECT_EQ(process.terminationReason(), run.reason);
  }
}

TEST(Process, OneSharedPipeKeepsTheOrderInWhichTheChildWrote) {
  // With both streams in one pipe everything arrives as standard output and standard error stays
  // empty. Separate pipes would lose the order: the first row would give "2" and "13" instead of
  // "123".
  const std::pair<std::string, std::string> runs[] = {
      {"printf 1 >&2; printf 2; printf 3 >&2", "123"},
      {"printf 'err\n' >&2; printf 'out\n'", "err\nout\n"},
      {"head -c 100000 /dev/zero | tr '\\0' e >&2; printf after", std::string(100000, 'e') + "after"},
  };
  for (const auto& [script, output] : runs) {
    SCOPED_TRACE(script);
    Process process("/bin/bash", {"-c", script}, Process::OutputPipes::Shared);
    ASSERT_TRUE(process.run()) << process.launchError();
    EXPECT_EQ(process.standardOutput(), output);
    EXPECT_EQ(process.standardError(), "");
  }
}

// The background part writes only once the shell has ended: it waits for the end of a FIFO that only
// the shell holds open for writing.
TEST(Process, WaitsForWhateverTheChildLeftHoldingItsOutput) {
  testsupport::TemporaryRoot root;
  const std::string fifo = root.host("/shell-ended");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO blocks until both ends are open, so the reader and the shell wait for each
  // other here. The background part is forked before descriptor 5 exists and so holds no write
  // end; its cat ends only when the shell exits, and "late" always follows "early".
  Process process("/bin/bash", {"-c", "(cat < '" + fifo + "' > /dev/null; echo late) & exec 5> '" + fifo + "'; echo early"});
  ASSERT_TRUE(process.run());
  EXPECT_EQ(process.standardOutput(), "early\nlate\n");
}

TEST(Process, APassedDeadlineKillsTheChildAndWhatItStarted) {
  testsupport::TemporaryRoot root;
  const std::string marker = root.host("/running");
  // The marker is made after "started" is written and the background job is launched, so the
  // deadline cannot pass before there is output to keep and a second process to kill.
  Process process("/bin/bash", {"-c", "echo started; (sleep 60; echo late) & : > '" + marker + "'; sleep 60"});
  process.setDeadline([&marker] { return access(marker.c_str(), F_OK) == 0; });
  ASSERT_TRUE(process.run());
  EXPECT_TRUE(process.timedOut());
  EXPECT_EQ(process.terminationReason(), Reason::UncaughtSignal);
  EXPECT_EQ(process.terminationStatus(), 9);
  EXPECT_EQ(process.standardOutput(), "started\n");
}

// Once the deadline has passed the run ends, also for a child that no longer holds its output and
// for a job of its own process group that still does; what reached the output before is kept.
TEST(Process, APassedDeadlineEndsTheRunWhateverHoldsTheOutput) {
  testsupport::TemporaryRoot root;
  const std::string marker = root.host("/running");
  // The first script closes both its streams and lives on, so the end of output does not mean the
  // end of the child. In the second, `set -m` gives the background job its own process group,
  // which a signal to the child's group does not reach.
  const std::string holders[] = {
      "echo started; exec >&- 2>&-; : > '" + marker + "'; sleep 3",
      "set -m; echo started; (sleep 3; echo late) & : > '" + marker + "'; wait",
  };
  for (const auto& script : holders) {
    // A marker left by the previous script would make the deadline pass at once, perhaps before
    // "started" was written.
    std::filesystem::remove(marker);
    Process process("/bin/bash", {"-c", script});
    process.setDeadline([&marker] { return access(marker.c_str(), F_OK) == 0; });
    ASSERT_TRUE(process.run()) << script;
    EXPECT_TRUE(process.timedOut()) << script;
    EXPECT_EQ(process.terminationStatus(), 9) << script;
    EXPECT_EQ(process.standardOutput(), "started\n") << script;
  }
}

TEST(Process, ADeadlineThatNeverPassesChangesNothing) {
  Process process("/bin/bash", {"-c", "echo done; exit 4"});
  process.setDeadline([] { return false; });
  ASSERT_TRUE(process.run());
  EXPECT_FALSE(process.timedOut());
  EXPECT_EQ(process.terminationStatus(), 4);
  EXPECT_EQ(process.standardOutput(), "done\n");
}

TEST(Process, StandardInputIsTheGivenBytesThenItsEnd) {
  // The length is given because the text holds a NUL: 5 bytes for the line, 1 for the NUL and 6
  // for "binary" make 12.
  const std::string bytes("line\n\0binary", 12);
  Process reader("/bin/cat", {});
  reader.setStandardInput(platform::Bytes(bytes.begin(), bytes.end()));
  ASSERT_TRUE(reader.run()) << reader.launchError();
  EXPECT_EQ(reader.standardOutput(), bytes);
  Process ignoring("/bin/bash", {"-c", "exit 0"});
  // One mebibyte is more than a pipe normally holds, so writing it all before waiting for the
  // child would hang or hit a closed pipe.
  ignoring.setStandardInput(platform::Bytes(1 << 20, 'x'));
  ASSERT_TRUE(ignoring.run()) << "a child that reads nothing does not stall the run";
}

TEST(Process, AMissingProgramIsALaunchFailure) {
  Process process("/nonexistent/tool", {"a"});
  EXPECT_FALSE(process.run());
  EXPECT_NE(process.launchError().find("No such file or directory"), std::string::npos) << process.launchError();
  EXPECT_FALSE(process.run()) << "a process runs once";
}

TEST(Process, TheSimulatedMacsProgramsAndRootReachTheChild) {
  testsupport::TemporaryRoot root;
  root.writeFile("/bin/launchctl", "#!/bin/sh\necho \"stand-in $*\"\n");
  // Written files need the execute bit before they can be launched by path.
  chmod(root.host("/bin/launchctl").c_str(), 0755);

  Process standIn("/bin/launchctl", {"bootout", "system"});
  ASSERT_TRUE(standIn.run()) << standIn.launchError();
  EXPECT_EQ(standIn.standardOutput(), "stand-in bootout system\n");

  Process shell("/bin/sh", {"-c", "printf %s \"$QV_PLATFORM_ROOT\""});
  ASSERT_TRUE(shell.run()) << "the host's shell serves where the root has none";
  EXPECT_EQ(shell.standardOutput(), root.hostPath());
}

void writeProgram(const testsupport::TemporaryRoot& root, const std::string& macPath, const std::string& script) {
  root.writeFile(macPath, script);
  chmod(root.host(macPath).c_str(), 0755);
}

// Asks a child for its PATH, so the answer includes whatever Process puts in front. EXPECT is used
// because ASSERT cannot return from a function with a result.
std::string childSearchPath() {
  Process shell("/bin/bash", {"-c", "printf %s \"$PATH\""});
  EXPECT_TRUE(shell.run()) << shell.launchError();
  return shell.standardOutput();
}

// Puts the test's own PATH back at the end.
class ScopedSearchPath {
 public:
  explicit ScopedSearchPath(const std::string& path) {
    // Copied into a string at once, since setenv may invalidate the pointer from getenv. It stays
    // empty if PATH was unset, and the destructor then unsets PATH rather than leaving an empty
    // one.
    if (const char* current = std::getenv("PATH")) previous_ = current;
    setenv("PATH", path.c_str(), 1);
  }
  ~ScopedSearchPath() {
    if (previous_)
      setenv("PATH", previous_->c_str(), 1);
    else
      unsetenv("PATH");
  }

 private:
  std::optional<std::string> previous_;
};

TEST(Process, CommandLinesRunTheSimulatedMacsProgramsBeforeTheHosts) {
  testsupport::TemporaryRoot root;
  writeProgram(root, "/bin/rm", "#!/bin/sh\necho \"stand-in rm $*\"\n");
  writeProgram(root, "/usr/bin/launchctl", "#!/bin/sh\necho \"stand-in launchctl $*\"\n");

  // Here bash, not Process, looks up rm and launchctl, so only the child's PATH can lead to the
  // simulated programs. The quoted space keeps the folder a single argument.
  Process line("/bin/bash", {"-c", "rm -rf /Library/Application' 'Support/Gone && launchctl unload /Library/x.plist"});
  ASSERT_TRUE(line.run()) << line.launchError();
  EXPECT_EQ(line.standardOutput(),
            "stand-in rm -rf /Library/Application Support/Gone\nstand-in launchctl unload /Library/x.plist\n");

  const std::string own = root.host("/bin") + ":" + root.host("/usr/bin");
  {
    ScopedSearchPath host("/usr/bin:/bin");
    EXPECT_EQ(childSearchPath(), own + ":/usr/bin:/bin");
  }
  {
    // The root's own folders are already present but scattered; they must move to the front, once
    // each, while the host's keep their order.
    ScopedSearchPath inherited(root.host("/bin") + ":/usr/bin:" + root.host("/usr/bin") + ":/bin");
    EXPECT_EQ(childSearchPath(), own + ":/usr/bin:/bin") << "a child's child does not repeat them";
  }
}

TEST(Process, OnTheRealMacTheSearchPathIsTheCallers) {
  platform::Root::overrideForTesting("/");
  ScopedSearchPath host("/usr/bin:/bin");
  EXPECT_EQ(childSearchPath(), "/usr/bin:/bin");
  // Clears the override, so later tests do not run against the real root.
  platform::Root::overrideForTesting(std::nullopt);
}

}  // namespace
