// osascript: the simulated Mac's script tool, as far as running a handler of a compiled script
// goes (see platform/applescript/ScriptToolMessage.h):
//
//   osascript SCRIPT      the event on standard input (nothing: "run"), the reply on standard output
//
// Any other command line is a usage error (status 64).

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/applescript/ScriptToolMessage.h"
#include "platform/foundation/Root.h"

namespace {

constexpr int usageStatus = 64;
// No event is larger than a script may be.
constexpr std::size_t maxInputSize = platform::CompiledScript::maxFileSize;

bool readAll(int fd, platform::Bytes& bytes) {
  unsigned char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > maxInputSize) return false;
  }
}

bool writeAll(int fd, const platform::Bytes& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + written, bytes.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    written += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fputs("usage: osascript SCRIPT\n", stderr);
    return usageStatus;
  }
  platform::Bytes event;
  platform::ScriptResult result;
  if (!readAll(STDIN_FILENO, event))
    result.error = platform::ScriptError{platform::errOSAGeneralError, "The event could not be read."};
  else
    result = platform::ScriptToolMessage::answer(platform::Root::map(argv[1]), event);
  if (!writeAll(STDOUT_FILENO, platform::ScriptToolMessage::encode(result))) return platform::ScriptToolMessage::errorStatus;
  return result.error ? platform::ScriptToolMessage::errorStatus : platform::ScriptToolMessage::replyStatus;
}
