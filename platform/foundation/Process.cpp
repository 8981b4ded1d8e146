#include "platform/foundation/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Root.h"
#include "platform/foundation/SpawnSettings.h"

extern char** environ;

namespace platform {
namespace {

constexpr size_t readChunk = 4096;
// How often a run with a deadline asks it, in real milliseconds.
constexpr int deadlineCheckMilliseconds = 10;

// Sole owner of a descriptor, with -1 meaning none. A move leaves -1 behind, so each descriptor is
// closed once, and close() may be called again without effect.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~FileDescriptor() { close(); }

  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  FileDescriptor readEnd;
  FileDescriptor writeEnd;
};

bool makePipe(Pipe& pipe, std::string& error) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  pipe.readEnd = FileDescriptor(fds[0]);
  pipe.writeEnd = FileDescriptor(fds[1]);
  return true;
}

// Falls back to the path as given when the mapped file is missing or not executable. Relative
// paths, and every path when the root is "/", are left alone.
std::string hostExecutable(const std::string& macPath) {
  if (macPath.empty() || macPath.front() != '/' || Root::path() == "/") return macPath;
  std::string underRoot = Root::map(macPath);
  return access(underRoot.c_str(), X_OK) == 0 ? underRoot : macPath;
}

bool startsWith(const char* text, const std::string& prefix) {
  return std::strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

// The simulated Mac's own programs come first, so that a command line finds its stand-ins (a
// test's launchctl, rm) before the host's programs of the same name. Entries of an outer run are
// not repeated.
std::string searchPathUnderRoot(const char* hostSearchPath) {
  const std::string own[] = {Root::map("/bin"), Root::map("/usr/bin")};
  std::string path = own[0] + ":" + own[1];
  std::string_view rest = hostSearchPath ? hostSearchPath : "/usr/bin:/bin";
  while (!rest.empty()) {
    size_t end = rest.find(':');
    // With own entries "/r/bin" and "/r/usr/bin", an inherited "/r/bin:/r/usr/bin:/usr/bin" adds
    // only "/usr/bin", so nested runs do not lengthen the path. The comparison is by exact text.
    std::string_view entry = rest.substr(0, end);
    if (entry != own[0] && entry != own[1]) path.append(":").append(entry);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return path;
}

std::vector<std::string> childEnvironment() {
  std::vector<std::string> variables;
  const std::string root = Root::path();
  const std::string rootVariable = "QV_PLATFORM_ROOT=";
  const std::string pathVariable = "PATH=";
  for (char** entry = environ; entry && *entry; ++entry) {
    // Both variables are dropped here and added again below, so the child gets exactly one of
    // each. With the root at "/" the environment passes through unchanged.
    if (root != "/" && (startsWith(*entry, rootVariable) || startsWith(*entry, pathVariable))) continue;
    variables.emplace_back(*entry);
  }
  if (root != "/") {
    variables.push_back(rootVariable + root);
    variables.push_back(pathVariable + searchPathUnderRoot(std::getenv("PATH")));
  }
  return variables;
}

// The list points into the strings and ends with the null that exec-style calls expect. The texts
// must outlive it and must not be modified or resized while it is in use.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (auto& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// Borrows a descriptor and a buffer owned by the caller, so closing the stream while draining
// closes the caller's reading end.
struct Stream {
  FileDescriptor& fd;
  std::string& bytes;
};

// Asked while the streams are read; `passed` once the child has been killed.
struct Deadline {
  const std::function<bool()>& hasPassed;
  pid_t sessionLeader = -1;
  bool passed = false;

  // An empty function means no deadline. Once passed is set, the function is not asked again and
  // no second signal is sent.
  bool watched() const { return hasPassed && !passed; }
  void check() {
    if (!watched() || !hasPassed()) return;
    // A negative pid signals a whole process group. It reaches the child's because run() starts a
    // new session for the child whenever a deadline is set.
    kill(-sessionLeader, SIGKILL);
    passed = true;
  }
};

// Once the child has been killed: what each stream holds already, at most what its pipe can hold,
// without waiting for more from whatever outlived the kill.
void readWhatIsBuffered(std::vector<Stream>& streams) {
  char buffer[readChunk];
  for (auto& stream : streams) {
    if (!stream.fd.isOpen()) continue;
    const int capacity = fcntl(stream.fd.get(), F_GETPIPE_SZ);
    for (ssize_t taken = 0; taken < capacity;) {
      pollfd ready{stream.fd.get(), POLLIN, 0};
      if (poll(&ready, 1, 0) <= 0) break;
      const ssize_t got = read(stream.fd.get(), buffer, sizeof buffer);
      if (got <= 0) break;
      stream.bytes.append(buffer, static_cast<size_t>(got));
      taken += got;
    }
    stream.fd.close();
  }
}

// Reads the streams as they come, so that none can fill its pipe and stall the child while
// another is waited on; returns when all have reached end of file, or once the deadline has passed.
void drain(std::vector<Stream> streams, Deadline& deadline) {
  char buffer[readChunk];
  for (;;) {
    deadline.check();
    if (deadline.passed) return readWhatIsBuffered(streams);
    std::vector<pollfd> watched;
    std::vector<Stream*> owners;
    for (auto& stream : streams) {
      if (!stream.fd.isOpen()) continue;
      watched.push_back({stream.fd.get(), POLLIN, 0});
      owners.push_back(&stream);
    }
    if (watched.empty()) return;
    const int waitMilliseconds = deadline.watched() ? deadlineCheckMilliseconds : -1;
    if (poll(watched.data(), watched.size(), waitMilliseconds) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (size_t index = 0; index < watched.size(); ++index) {
      if (watched[index].revents == 0) continue;
      ssize_t got = read(watched[index].fd, buffer, sizeof buffer);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) {
        owners[index]->fd.close();
        continue;
      }
      owners[index]->bytes.append(buffer, static_cast<size_t>(got));
    }
  }
}

// An unnamed file in memory holding `bytes`, read from its start.
FileDescriptor inputFile(const Bytes& bytes, std::string& error) {
  FileDescriptor file(memfd_create("standard-input", MFD_CLOEXEC));
  size_t written = 0;
  // A write may take only part of the bytes, so it resumes from what has been written so far.
  while (file.isOpen() && written < bytes.size()) {
    ssize_t wrote = write(file.get(), bytes.data() + written, bytes.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    written += static_cast<size_t>(wrote);
  }
  // Writing left the offset at the end, and the child shares that offset through its duplicate.
  // Without the rewind it would see end of file at once.
  if (!file.isOpen() || written < bytes.size() || lseek(file.get(), 0, SEEK_SET) != 0) {
    error = std::strerror(errno);
    return {};
  }
  return file;
}

// Waits for the child to end, asking the deadline meanwhile (a child may close its output and
// run on). A status that cannot be collected (SIGCHLD ignored by the program) is a failed run.
bool reap(pid_t child, Deadline& deadline, int& status, std::string& error) {
  for (;;) {
    const pid_t ended = waitpid(child, &status, deadline.watched() ? WNOHANG : 0);
    if (ended == child) return true;
    if (ended < 0 && errno != EINTR) {
      error = std::strerror(errno);
      return false;
    }
    if (ended == 0) {
      deadline.check();
      if (deadline.watched()) poll(nullptr, 0, deadlineCheckMilliseconds);
    }
  }
}

}  // namespace

Process::Process(std::string executablePath, std::vector<std::string> arguments, OutputPipes outputPipes)
    : executablePath_(std::move(executablePath)), arguments_(std::move(arguments)), outputPipes_(outputPipes) {}

bool Process::run() {
  if (std::exchange(launched_, true)) {
    launchError_ = "the process has already been launched";
    return false;
  }
  const bool shared = outputPipes_ == OutputPipes::Shared;
  Pipe output, error;
  if (!makePipe(output, launchError_) || (!shared && !makePipe(error, launchError_))) return false;
  FileDescriptor input;
  if (standardInput_ && !(input = inputFile(*standardInput_, launchError_)).isOpen()) return false;

  std::string program = hostExecutable(executablePath_);
  std::vector<std::string> argumentTexts{executablePath_};
  argumentTexts.insert(argumentTexts.end(), arguments_.begin(), arguments_.end());
  std::vector<std::string> environmentTexts = childEnvironment();
  auto argv = pointers(argumentTexts);
  auto envp = pointers(environmentTexts);

  pid_t child = -1;
  int spawnError;
  {
    SpawnSettings settings;
    settings.duplicate(output.writeEnd.get(), STDOUT_FILENO);
    settings.duplicate(shared ? output.writeEnd.get() : error.writeEnd.get(), STDERR_FILENO);
    if (input.isOpen()) settings.duplicate(input.get(), STDIN_FILENO);
    if (deadlinePassed_) settings.startNewSession();
    spawnError = posix_spawn(&child, program.c_str(), settings.actions(), settings.attributes(),
                             argv.data(), envp.data());
  }
  // Only the child keeps the writing ends, so the streams end when it (and whatever it left
  // running) is done with them.
  output.writeEnd.close();
  error.writeEnd.close();
  if (spawnError != 0) {
    launchError_ = std::string(std::strerror(spawnError)) + ": " + executablePath_;
    return false;
  }

  std::vector<Stream> streams{{output.readEnd, standardOutput_}};
  if (!shared) streams.push_back({error.readEnd, standardError_});
  Deadline deadline{deadlinePassed_, child};
  drain(std::move(streams), deadline);

  int status = 0;
  if (!reap(child, deadline, status, launchError_)) return false;
  timedOut_ = deadline.passed;
  if (WIFSIGNALED(status)) {
    terminationReason_ = TerminationReason::UncaughtSignal;
    terminationStatus_ = WTERMSIG(status);
  } else {
    terminationReason_ = TerminationReason::Exit;
    terminationStatus_ = WEXITSTATUS(status);
  }
  return true;
}

const char* description(Process::TerminationReason reason) {
  return reason == Process::TerminationReason::UncaughtSignal ? "uncaughtSignal" : "exit";
}

}  // namespace platform
