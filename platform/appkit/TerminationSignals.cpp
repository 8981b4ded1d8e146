/*
 * Turns a signal into an ordinary function call in stages: the handler writes one byte, a detached
 * thread blocked on the pipe's other end wakes up, and that thread copies the current target under
 * its mutex and calls it. The pipe, the thread and the handlers are set up during the first call
 * to watch; later calls only swap the target, which the thread looks up afresh for each byte.
 */
#include "platform/appkit/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/dispatch/DispatchQueue.h"

namespace platform {
namespace {

constexpr int watchedSignals[] = {SIGTERM, SIGINT};

// Written by the handler, so it must be a plain integer that is set before any handler exists.
int signalPipeWriteEnd = -1;

struct Target {
  std::mutex mutex;
  std::shared_ptr<DispatchQueue> queue;
  std::function<void()> onTermination;
};

Target& target() {
  // Never deleted, so the detached thread can still lock the mutex while static objects are being
  // destroyed at exit.
  static auto* shared = new Target();
  return *shared;
}

extern "C" void writeSignalToPipe(int signal) {
  // The write may change errno, and the interrupted code may be just about to read it.
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a termination that is on its way; this one may be dropped.
  [[maybe_unused]] auto written = ::write(signalPipeWriteEnd, &byte, 1);
  errno = savedErrno;
}

void handOverTerminations(int readEnd) {
  for (;;) {
    unsigned char byte = 0;
    ssize_t got = ::read(readEnd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    Target& current = target();
    std::shared_ptr<DispatchQueue> queue;
    std::function<void()> onTermination;
    {
      // Copied under the lock but called after it is released, so a callback may itself call watch
      // without deadlocking.
      std::lock_guard lock(current.mutex);
      queue = current.queue;
      onTermination = current.onTermination;
    }
    if (queue) {
      queue->async(std::move(onTermination));
    } else if (onTermination) {
      onTermination();
    }
  }
}

void installHandlers() {
  struct sigaction action {};
  action.sa_handler = writeSignalToPipe;
  action.sa_flags = SA_RESTART;
  sigfillset(&action.sa_mask);
  for (int signal : watchedSignals) ::sigaction(signal, &action, nullptr);
}

void startWatching() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  ::fcntl(ends[1], F_SETFL, O_NONBLOCK);  // the handler must never block
  try {
    std::thread(handOverTerminations, ends[0]).detach();
  } catch (const std::system_error&) {
    ::close(ends[0]);
    ::close(ends[1]);
    return;
  }
  // The handlers go in last: by then the pipe has its reader and the write end is known, so even
  // an immediate signal gets through.
  signalPipeWriteEnd = ends[1];
  installHandlers();
}

}  // namespace

void TerminationSignals::watch(std::shared_ptr<DispatchQueue> queue, std::function<void()> onTermination) {
  {
    // Stored before the handlers exist, so the first signal already finds its target.
    Target& current = target();
    std::lock_guard lock(current.mutex);
    current.queue = std::move(queue);
    current.onTermination = std::move(onTermination);
  }
  static std::once_flag installed;
  std::call_once(installed, startWatching);
}

}  // namespace platform
