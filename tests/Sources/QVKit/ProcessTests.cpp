#include "Sources/QVKit/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <set>
#include <sstream>

#include "Sources/QVKit/QVLog.h"
#include "platform/foundation/CapturingLogSink.h"
#include "tests/support/TemporaryRoot.h"
#include "tests/support/ScopedLogSwitches.h"

namespace {

using QVKit::ExecuteCMD;
using QVKit::ExecuteCustomCMD;

class Logged : public ::testing::Test {
 protected:
  testsupport::TemporaryRoot root;
  platform::ScopedLogCapture capture;
  testsupport::ScopedLogSwitches logging;
};

struct Command {
  std::string line;
  std::optional<std::string> result;
  std::string logged;
};

TEST_F(Logged, ResultsAndLogLinesOfShellCommands) {
  const std::string big(100000, 'e');
  // Text on standard error turns the success mark into a warning, even when standard output
  // supplies the result. Bytes that are not UTF-8 give an empty text and still count as success.
  // On failure the status is the exit code (1, reason exit) or the signal number (9,
  // uncaughtSignal).
  const Command commands[] = {
      {"echo hi", "hi", "✅ ExecuteCMD '/bin/bash -c echo hi' 执行成功:\nhi"},
      {"echo warn >&2", "warn", "⚠️ ExecuteCMD '/bin/bash -c echo warn >&2' 执行成功:\nwarn"},
      {"echo out; echo err >&2", "out", "⚠️ ExecuteCMD '/bin/bash -c echo out; echo err >&2' 执行成功:\nout"},
      {"true", "", "✅ ExecuteCMD '/bin/bash -c true' 执行成功:\n"},
      {"printf ' \\n\\t both ends \\n'", "both ends", "✅ ExecuteCMD '/bin/bash -c printf ' \\n\\t both ends \\n'' 执行成功:\nboth ends"},
      {"printf '\\xff\\xfe'", "", "✅ ExecuteCMD '/bin/bash -c printf '\\xff\\xfe'' 执行成功:\n"},
      {"echo out; echo why >&2; exit 1", std::nullopt,
       "❌ ExecuteCMD '/bin/bash -c echo out; echo why >&2; exit 1' 执行失败: why👈\nstatus: 1👈\nreason: exit👈"},
      {"kill -KILL $$", std::nullopt, "❌ ExecuteCMD '/bin/bash -c kill -KILL $$' 执行失败: 👈\nstatus: 9👈\nreason: uncaughtSignal👈"},
  };
  for (const Command& command : commands) {
    capture.clear();
    EXPECT_EQ(ExecuteCMD(command.line), command.result) << command.line;
    EXPECT_EQ(capture.messages(), std::vector<std::string>{command.logged});
  }
}

TEST_F(Logged, LoggingOffChangesNothingButTheLog) {
  EXPECT_EQ(ExecuteCMD("echo hi", std::nullopt, false), "hi");
  EXPECT_EQ(ExecuteCMD("exit 2", std::nullopt, false), std::nullopt);
  EXPECT_EQ(ExecuteCustomCMD("/nonexistent/tool", {}, false), std::nullopt);
  EXPECT_TRUE(capture.records().empty());
}

TEST_F(Logged, AMissingExecutableIsOneFailureLine) {
  EXPECT_EQ(ExecuteCustomCMD("/nonexistent/tool", {"a", "b"}), std::nullopt);
  auto messages = capture.messages();
  ASSERT_EQ(messages.size(), 1u);
  // A tool that cannot be started has its own wording, apart from that of a command that ran and
  // failed.
  EXPECT_TRUE(messages[0].starts_with("❌ ExecuteCMD '/nonexistent/tool a b' 发生错误: ")) << messages[0];
}

TEST(ExecuteCMD, OutsideValuesTravelAsArguments) {
  const std::string hostile = "x'; echo injected; '";
  // After -c, bash takes the first extra value as $0 and the next as $1, so "qv" only fills the
  // name. The quotes in the value stay plain text because bash does not parse an expanded value as
  // script again.
  EXPECT_EQ(ExecuteCMD("printf %s \"$1\"", std::vector<std::string>{"qv", hostile}, false), hostile);
  EXPECT_EQ(ExecuteCMD("echo \"$0\" $#", std::vector<std::string>{"name", "a", "b"}, false), "name 2");
}

TEST(ExecuteCMD, BothStreamsAreReadTogether) {
  // Each stream carries 100000 bytes, more than the 65536 a Linux pipe holds by default. Reading
  // one stream to its end before the other could leave the child blocked on the full one.
  auto result = ExecuteCMD("head -c 100000 /dev/zero | tr '\\0' e >&2; printf x; head -c 100000 /dev/zero | tr '\\0' o",
                           std::nullopt, false);
  EXPECT_EQ(result, "x" + std::string(100000, 'o'));
  EXPECT_EQ(ExecuteCMD("head -c 100000 /dev/zero | tr '\\0' e >&2", std::nullopt, false), std::string(100000, 'e'));
}

// The background part writes only once the shell has ended (see the platform's process tests).
TEST(ExecuteCMD, WaitsForABackgroundProcessHoldingTheOutput) {
  testsupport::TemporaryRoot root;
  const std::string fifo = root.host("/shell-ended");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ExecuteCMD("(cat < '" + fifo + "' > /dev/null; echo late) & exec 5> '" + fifo + "'; echo early",
                       std::nullopt, false),
            "early\nlate");
}

// A FIFO the test holds open for reading and writing, so that neither side ever blocks in open().
class Fifo {
 public:
  explicit Fifo(std::string path) : path_(std::move(path)) {
    mkfifo(path_.c_str(), 0600);
    // Close-on-exec keeps this descriptor out of the children the tests start. As the object holds
    // a write end itself, its reader never sees end of file and relies on data or the poll
    // timeout.
    fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
  }
  ~Fifo() { close(fd_); }
  const std::string& path() const { return path_; }
  void writeLine(const std::string& line) const { EXPECT_EQ(write(fd_, (line + "\n").data(), line.size() + 1), static_cast<ssize_t>(line.size() + 1)); }
  // Bounded only as a safety net against a broken environment.
  std::string readLine() const {
    pollfd watched{fd_, POLLIN, 0};
    if (poll(&watched, 1, 20000) != 1) return "<nothing>";
    char buffer[64] = {};
    ssize_t got = read(fd_, buffer, sizeof buffer - 1);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : "<nothing>";
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// Names the descriptors a child would inherit: the three standard ones and those without
// close-on-exec. A negative fcntl result means the descriptor is no longer open, so it is left
// out.
std::set<std::string> inheritableDescriptors() {
  std::set<std::string> descriptors{"0", "1", "2"};
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    int fd = std::stoi(entry.path().filename().string());
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) descriptors.insert(std::to_string(fd));
  }
  return descriptors;
}

TEST(ExecuteCMD, CallsAtTheSameTimeDoNotHoldEachOthersPipes) {
  testsupport::TemporaryRoot root;
  Fifo started(root.hostPath() + "/started");
  Fifo release(root.hostPath() + "/release");
  auto longCall = std::async(std::launch::async, [&] {
    return ExecuteCMD("echo started > \"$1\"; read line < \"$2\"; echo long",
                      std::vector<std::string>{"qv", started.path(), release.path()}, false);
  });
  // Once this line arrives, the long command is running with its pipes open, and it stays so until
  // release is written.
  ASSERT_EQ(started.readLine(), "started\n");

  EXPECT_EQ(ExecuteCMD("echo short", std::nullopt, false), "short");
  EXPECT_EQ(longCall.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the long one still runs";

  // A child started now inherits none of the pipes in use (its own output pipe is its stdout).
  const std::set<std::string> expected = inheritableDescriptors();
  auto listing = ExecuteCMD("ls -1 /proc/self/fd", std::nullopt, false);
  ASSERT_TRUE(listing);
  std::istringstream lines(*listing);
  std::vector<std::string> unexpected;
  for (std::string fd; std::getline(lines, fd);)
    if (!expected.contains(fd)) unexpected.push_back(fd);
  // The one allowed extra is the folder that ls opens to list it. A pipe inherited from the long
  // call would add to that, and a write end held by a stranger keeps a reader waiting for end of
  // file.
  EXPECT_LE(unexpected.size(), 1u) << "beyond the folder ls reads, the child holds " << unexpected.size() - 1 << " more";

  release.writeLine("go");
  EXPECT_EQ(longCall.get(), "long");
}

}  // namespace
