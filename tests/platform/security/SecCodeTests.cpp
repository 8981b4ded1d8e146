/*
 * Checks the identity and signature of a real process at the other end of a Unix socket. The
 * fixture sets up a temporary root, a signing chain and a listening socket; a test copies the peer
 * program into the root, may sign or alter it, and starts it as a PeerProcess. check then goes
 * from the connection to an audit token, from the token to a code object, and from there to
 * validity against requirementText. Whether a file is signed, replaced or patched before or after
 * the start decides what a test proves.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/security/AuditToken.h"
#include "platform/security/CodeSignature.h"
#include "platform/security/SecCode.h"
#include "platform/security/UniqueFd.h"
#include "tests/support/SigningChain.h"
#include "tests/support/TemporaryRoot.h"

extern char** environ;

namespace platform {
namespace {

using testsupport::SigningChain;

// The cases below break one part at a time: another identifier or another team fails the
// requirement although the signature itself verifies.
const std::string requirementText =
    "anchor apple generic and identifier \"com.Tolvane.Voltmere\" and certificate leaf[subject.OU] = "
    "\"K4PZ72WN8E\"";

// A real process on the other end of a socket: the peer program, run from wherever the test put it.
class PeerProcess {
 public:
  PeerProcess(const std::string& program, const std::string& socketPath, int listening) {
    int input[2];
    // Close-on-exec keeps the write end out of the child. A child holding its own write end would
    // never see its input end, and stop() would wait forever.
    if (pipe2(input, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 does not carry the close-on-exec flag, so the peer keeps it as
    // standard input while both original pipe descriptors close.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    // posix_spawn takes argv as pointers to non-const char, hence the local copies.
    std::string path = program, socket = socketPath;
    char* argv[] = {path.data(), socket.data(), nullptr};
    int spawned = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    input_ = input[1];
    // posix_spawn returns the error number instead of setting errno. After a failure pid_ may hold
    // anything, so it is reset to keep stop() from waiting on it.
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
      pid_ = -1;
      return;
    }
    // The timeout only guards against a hang; the peer connects at once.
    pollfd waiting{listening, POLLIN, 0};
    if (poll(&waiting, 1, 20000) != 1) {
      ADD_FAILURE() << "the peer did not connect";
      return;
    }
    connection_.reset(accept4(listening, nullptr, nullptr, SOCK_CLOEXEC));
    char hello = 0;
    if (recv(connection_.get(), &hello, 1, 0) != 1) ADD_FAILURE() << "the peer did not say hello";
  }
  ~PeerProcess() { stop(); }

  pid_t pid() const { return pid_; }
  int connection() const { return connection_.get(); }

  // Ends its input and waits until it is gone.
  void stop() {
    // Closing the pipe is what makes the peer leave its read loop, so it has to come before
    // waitpid. Both members are set to -1 afterwards, which lets a test call stop() itself and the
    // destructor call it again.
    if (input_ >= 0) close(input_);
    input_ = -1;
    if (pid_ > 0) {
      while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  UniqueFd connection_;
};

class SecCodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* buildDir = std::getenv("QV_BUILD_DIR");
    // A skip in SetUp also skips the test body, so the tests never run with an empty builtPeer.
    if (!buildDir) GTEST_SKIP() << "run through ctest, which names the build folder";
    builtPeer = std::string(buildDir) + "/tests/platform/security/peer/security_peer";
    // Makes this chain's root a trusted one. A chain without this step ends in
    // errSecCSSignatureNotVerifiable, as the untrusted case shows.
    chain.installRoot();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, to leave room for the terminating NUL that strcpy writes.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    std::filesystem::create_directories(std::filesystem::path(socketPath).parent_path());
    listening.reset(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    ASSERT_EQ(bind(listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // From here on a peer's connect succeeds even before PeerProcess accepts it, because the
    // kernel queues it.
    ASSERT_EQ(listen(listening.get(), 4), 0);
  }

  // The peer program copied to a macOS path of the root; its host path.
  std::string installPeer(const std::string& macPath) const {
    // Tests sign, change and replace this copy, never the built program itself. copy_file carries
    // the permissions over, so the copy can be executed.
    std::string path = root.host(macPath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(builtPeer, path, std::filesystem::copy_options::overwrite_existing);
    return path;
  }

  // Returns the first status that is not success, so a caller cannot tell whether
  // errSecCSNoSuchCode came from looking up the guest or from the validity check.
  OSStatus check(const PeerProcess& peer) const {
    SecRequirementRef requirement;
    EXPECT_EQ(SecRequirementCreateWithString(requirementText, requirement), errSecSuccess);
    SecCodeRef code;
    OSStatus found = SecCodeCopyGuestWithAttributes({AuditToken::forPeerOf(peer.connection())}, code);
    return found != errSecSuccess ? found : SecCodeCheckValidity(code, requirement);
  }

  // Has to stay ahead of chain and socketPath, whose initializers call root.host.
  testsupport::TemporaryRoot root;
  SigningChain chain{root.host("/private/var/tmp/makers")};
  std::string builtPeer;
  std::string socketPath = root.host("/private/var/run/peer.sock");
  UniqueFd listening;
};

TEST_F(SecCodeTest, OnlyTheMakersSignedUnchangedApplicationIsValid) {
  SigningChain::Names otherTeam;
  otherTeam.leaf = "Developer ID Application: Someone Else (Z9Z9Z9Z9Z9)";
  otherTeam.team = "Z9Z9Z9Z9Z9";
  // This chain's root is installed too, so its signature verifies and only the team in the
  // requirement can refuse it.
  SigningChain otherTeamChain(root.host("/private/var/tmp/other-team"), otherTeam);
  otherTeamChain.installRoot();
  // Uses the same default names as the fixture's chain, but its root is never installed. Names
  // alone must not be enough.
  SigningChain untrusted(root.host("/private/var/tmp/untrusted"));

  enum class Prepare {
    SignByMakers,
    Unsigned,
    ChangeAfterSigning,
    SignByOtherTeam,
    SignAsOtherIdentifier,
    SignUntrusted
  };
  struct Case {
    const char* what;
    Prepare prepare;
    OSStatus expected;
  };
  const std::vector<Case> cases = {
      {"signed by the makers", Prepare::SignByMakers, errSecSuccess},
      {"unsigned", Prepare::Unsigned, errSecCSUnsigned},
      {"changed after signing", Prepare::ChangeAfterSigning, errSecCSSignatureFailed},
      {"signed by another team", Prepare::SignByOtherTeam, errSecCSReqFailed},
      {"signed with another identifier", Prepare::SignAsOtherIdentifier, errSecCSReqFailed},
      {"signed by an untrusted chain", Prepare::SignUntrusted, errSecCSSignatureNotVerifiable},
  };
  int index = 0;
  for (const auto& test : cases) {
    const std::string program =
        installPeer("/Applications/Case" + std::to_string(index++) + ".app/Contents/MacOS/Voltmere");
    switch (test.prepare) {
      case Prepare::SignByMakers:
        ASSERT_TRUE(chain.sign(program, "com.Tolvane.Voltmere"));
        break;
      case Prepare::Unsigned:
        break;
      case Prepare::ChangeAfterSigning:
        ASSERT_TRUE(chain.sign(program, "com.Tolvane.Voltmere"));
        // One extra byte at the end leaves the program runnable but no longer what was signed. The
        // temporary stream closes at the end of the statement, which matters because Linux refuses
        // to execute a file that is open for writing.
        std::ofstream(program, std::ios::binary | std::ios::app) << '\0';
        break;
      case Prepare::SignByOtherTeam:
        ASSERT_TRUE(otherTeamChain.sign(program, "com.Tolvane.Voltmere"));
        break;
      case Prepare::SignAsOtherIdentifier:
        ASSERT_TRUE(chain.sign(program, "com.Tolvane.Voltmere.Impostor"));
        break;
      case Prepare::SignUntrusted:
        ASSERT_TRUE(untrusted.sign(program, "com.Tolvane.Voltmere"));
        break;
    }
    // Started only after the file is in its final state, and stopped at the end of each round, so
    // the next peer finds the listening socket free.
    PeerProcess peer(program, socketPath, listening.get());
    EXPECT_EQ(check(peer), test.expected) << test.what;
  }
}

TEST_F(SecCodeTest, ThePeerIsThePinnedProcessAndTheFileItRuns) {
  const std::string program = installPeer("/Applications/Voltmere.app/Contents/MacOS/Voltmere");
  PeerProcess peer(program, socketPath, listening.get());
  auto token = AuditToken::forPeerOf(peer.connection());
  ASSERT_TRUE(token);
  EXPECT_EQ(token->pid(), peer.pid());
  EXPECT_EQ(token->uid(), geteuid());
  EXPECT_EQ(token->gid(), getegid());
  EXPECT_TRUE(token->isAlive());
  EXPECT_EQ(token->executablePath(), program);
  SecCodeRef code;
  // The program is unsigned here: finding the guest needs only a live process, and the signature
  // matters first in SecCodeCheckValidity.
  ASSERT_EQ(SecCodeCopyGuestWithAttributes({token}, code), errSecSuccess);
  EXPECT_EQ(code->executablePath(), program);

  // Returns once the process has been reaped, so the checks below do not race with its exit.
  peer.stop();
  EXPECT_FALSE(token->isAlive());
  EXPECT_FALSE(token->executablePath());
  SecCodeRef gone;
  EXPECT_EQ(SecCodeCopyGuestWithAttributes({token}, gone), errSecCSNoSuchCode);
  // A guest taken while the process ran no longer counts once it has ended.
  EXPECT_EQ(SecCodeCheckValidity(code, nullptr), errSecCSNoSuchCode);
}

TEST_F(SecCodeTest, ASignedFileMovedOverTheRunningOneDoesNotLendItsSignature) {
  const std::string program = installPeer("/Applications/Voltmere.app/Contents/MacOS/Voltmere");
  const std::string signedCopy = installPeer("/private/var/tmp/Signed");
  ASSERT_TRUE(chain.sign(signedCopy, "com.Tolvane.Voltmere"));
  // The process must start before the renames. A rename changes only what the path names, and the
  // process goes on running the old, unsigned file.
  PeerProcess peer(program, socketPath, listening.get());
  // The unsigned program runs; then a signed file and its signature take its place on disk.
  std::filesystem::rename(signedCopy, program);
  // The signature lives in a file of its own, so it moves along. The path then holds a complete,
  // validly signed program, and only the tie to the running file can refuse it.
  std::filesystem::rename(CodeSignature::pathFor(signedCopy), CodeSignature::pathFor(program));
  EXPECT_EQ(check(peer), errSecCSNoSuchCode);
}

// Writes the first byte of a process's code back over itself through its memory file, as a
// debugger that patches a running program and detaches again would: nothing traces it afterwards.
bool patchCode(pid_t pid, const std::string& program) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  // A line of maps reads like "1000-2000 r-xp 00000000 08:01 42 /path". The scan keeps the start
  // address and the permissions, and %n stores where the path begins. %n does not count as a
  // conversion, so 2 is a full match. The line wanted is the executable mapping of the program
  // itself.
  for (std::string line; std::getline(maps, line);) {
    unsigned long long start = 0;
    char permissions[5] = {};
    int pathStart = 0;
    if (std::sscanf(line.c_str(), "%llx-%*x %4s %*x %*x:%*x %*u %n", &start, permissions, &pathStart) < 2 ||
        permissions[2] != 'x' || line.substr(static_cast<std::size_t>(pathStart)) != program)
      continue;
    // Linux lets a write through this file reach pages that are mapped read-only, which code pages
    // normally are.
    UniqueFd memory(open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDWR | O_CLOEXEC));
    char byte = 0;
    const auto at = static_cast<off_t>(start);
    // The byte keeps its value, so the peer runs on as before, but the write gives the process its
    // own copy of a page that was the file's.
    return memory.isOpen() && pread(memory.get(), &byte, 1, at) == 1 && pwrite(memory.get(), &byte, 1, at) == 1;
  }
  return false;
}

TEST_F(SecCodeTest, CodeWrittenIntoTheRunningApplicationMakesItAnotherProgram) {
  const std::string program = installPeer("/Applications/Voltmere.app/Contents/MacOS/Voltmere");
  ASSERT_TRUE(chain.sign(program, "com.Tolvane.Voltmere"));
  PeerProcess peer(program, socketPath, listening.get());
  auto token = AuditToken::forPeerOf(peer.connection());
  ASSERT_TRUE(token);
  // Shows that this very process was valid a moment earlier. The file and its signature stay
  // untouched, so the later refusal comes from the write alone.
  ASSERT_EQ(check(peer), errSecSuccess);

  ASSERT_TRUE(patchCode(peer.pid(), program)) << std::strerror(errno);
  EXPECT_FALSE(token->runsPinnedProgram());
  EXPECT_EQ(check(peer), errSecCSNoSuchCode);
}

TEST(AuditToken, PinsAProcessByItsNumberOnlyWhileItRuns) {
  auto own = AuditToken::forProcess(getpid());
  ASSERT_TRUE(own);
  EXPECT_EQ(own->pid(), getpid());
  EXPECT_EQ(own->uid(), geteuid());
  EXPECT_EQ(own->gid(), getegid());
  EXPECT_TRUE(own->isAlive());
  EXPECT_EQ(own->executablePath(), std::filesystem::read_symlink("/proc/self/exe").string());

  pid_t child = fork();
  // _exit leaves without running exit handlers or flushing output buffers copied from the test
  // process.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is reaped, an ended child still occupies its process number.
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_FALSE(AuditToken::forProcess(child));
  EXPECT_FALSE(AuditToken::forProcess(0));
  EXPECT_FALSE(AuditToken::forProcess(-1));

  SecCodeRef code;
  EXPECT_EQ(SecCodeCopyGuestWithAttributes({nullptr}, code), errSecParam);
  // A missing code object is a parameter error, whereas a null requirement passed with a real code
  // object is accepted as an argument, as the test with the stopped peer shows.
  EXPECT_EQ(SecCodeCheckValidity(nullptr, nullptr), errSecParam);
}

}  // namespace
}  // namespace platform
