/*
 * Checks that a pinned process is recognised only while it is alive and still runs the same
 * executable. A helper forks a child that stands still until told to go on, so a test can pin it
 * first and then let it end or change its program. Changes in the child are awaited by polling,
 * since they happen in another process.
 */
#include "platform/appkit/PinnedProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/Eventually.h"

namespace platform {
namespace {

// A child that waits for a byte on a pipe, then starts another program in its place (or, without
// one, ends); it stays unreaped until reap().
class Child {
 public:
  explicit Child(const char* thenRun) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      // With its own copy of the write end closed, the child reads end of file and ends once the
      // parent's end is closed.
      close(pipeFds[1]);
      char byte;
      if (read(pipeFds[0], &byte, 1) == 1 && thenRun) execl(thenRun, thenRun, "60", static_cast<char*>(nullptr));
      // Also reached when execl fails. _exit skips the exit handlers and buffered output copied
      // from the test process.
      _exit(0);
    }
    close(pipeFds[0]);
    trigger_ = pipeFds[1];
  }
  ~Child() {
    close(trigger_);
    // After reaping, the number may belong to another process, so it must not be signalled.
    if (reaped_) return;
    kill(pid_, SIGKILL);
    reap();
  }

  pid_t pid() const { return pid_; }
  void goOn() { (void)!write(trigger_, "x", 1); }
  void reap() {
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }
  bool isZombie() const {
    siginfo_t info{};
    // WNOWAIT leaves the child unreaped. With WNOHANG waitid also returns 0 while the child still
    // runs, and then si_pid stays 0, hence the comparison.
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
  }
  bool runs(const PinnedProcess::FileIdentity& executable) const {
    auto now = PinnedProcess::identityOf(("/proc/" + std::to_string(pid_) + "/exe").c_str());
    return now && *now == executable;
  }

 private:
  pid_t pid_ = -1;
  int trigger_ = -1;
  bool reaped_ = false;
};

TEST(PinnedProcessTest, TheRunningProcessIsConfirmed) {
  auto self = PinnedProcess::pin(getpid());
  ASSERT_TRUE(self);
  EXPECT_EQ(self->pid(), getpid());
  EXPECT_EQ(self->executable(), PinnedProcess::identityOf("/proc/self/exe"));
  EXPECT_TRUE(self->isStillTheSameProgram());
}

TEST(PinnedProcessTest, AProcessThatEndedIsNoLongerItEvenBeforeItIsReaped) {
  Child child(nullptr);
  auto pinned = PinnedProcess::pin(child.pid());
  ASSERT_TRUE(pinned);
  EXPECT_TRUE(pinned->isStillTheSameProgram());
  child.goOn();
  ASSERT_TRUE(testsupport::eventually([&] { return child.isZombie(); }, std::chrono::seconds(10)));
  // Its number is still taken; once reaped another process may get it.
  EXPECT_FALSE(pinned->isStillTheSameProgram());
  child.reap();
  EXPECT_FALSE(pinned->isStillTheSameProgram());
  EXPECT_FALSE(PinnedProcess::pin(child.pid()));
}

TEST(PinnedProcessTest, AProcessThatStartedAnotherProgramIsNoLongerIt) {
  Child child("/bin/sleep");
  auto pinned = PinnedProcess::pin(child.pid());
  ASSERT_TRUE(pinned);
  const auto before = pinned->executable();
  child.goOn();
  // Until execl takes effect the child still runs the test's own executable, so the check below
  // has to wait for the change.
  ASSERT_TRUE(testsupport::eventually([&] { return !child.runs(before); }, std::chrono::seconds(10)));
  EXPECT_FALSE(pinned->isStillTheSameProgram());
  auto again = PinnedProcess::pin(child.pid());
  ASSERT_TRUE(again) << "the same process, with its new program";
  EXPECT_TRUE(again->isStillTheSameProgram());
}

TEST(PinnedProcessTest, NoProcessNoPin) {
  EXPECT_FALSE(PinnedProcess::pin(0));
  EXPECT_FALSE(PinnedProcess::pin(-1));
  EXPECT_FALSE(PinnedProcess::identityOf("/nonexistent/file"));
}

}  // namespace
}  // namespace platform
