#include "platform/foundation/Process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TemporaryRoot.h"

namespace {

using platform::Process;
using Reason = Process::TerminationReason;

struct ChildRun {
  std::string script;
  std::string output;
  std::string error;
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

TEST(Process, WaitsForWhateverTheChildLeftHoldingItsOutput) {
  Process process("/bin/bash", {"-c", "(sleep 0.2; echo late) & echo early"});
  ASSERT_TRUE(process.run());
  EXPECT_EQ(process.standardOutput(), "early\nlate\n");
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
  chmod(root.host("/bin/launchctl").c_str(), 0755);

  Process standIn("/bin/launchctl", {"bootout", "system"});
  ASSERT_TRUE(standIn.run()) << standIn.launchError();
  EXPECT_EQ(standIn.standardOutput(), "stand-in bootout system\n");

  Process shell("/bin/sh", {"-c", "printf %s \"$QV_PLATFORM_ROOT\""});
  ASSERT_TRUE(shell.run()) << "the host's shell serves where the root has none";
  EXPECT_EQ(shell.standardOutput(), root.hostPath());
}

}  // namespace
