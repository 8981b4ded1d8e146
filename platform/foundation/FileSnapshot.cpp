#include "platform/foundation/FileSnapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/foundation/FileDescriptorIO.h"

namespace platform {
namespace {

constexpr std::int64_t untrustedWindow = 100'000'000;  // nanoseconds, some ticks of the kernel's clock

// Fact files are a few lines; the bound only keeps a stray huge file from being read whole.
constexpr std::size_t maxSize = 16 * 1024 * 1024;

std::shared_ptr<const std::string> readWhole(const std::string& hostPath) {
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto bytes = readToEnd(fd, maxSize);
  ::close(fd);
  if (!bytes) return nullptr;
  return std::make_shared<const std::string>(bytes->begin(), bytes->end());
}

std::atomic<std::uint64_t> lastScope{0};
thread_local std::uint64_t currentScope = 0;  // the LookOnce living on this thread; 0: none

}  // namespace

FileSnapshot::LookOnce::LookOnce() : outermost_(currentScope == 0) {
  if (outermost_) currentScope = ++lastScope;
}

FileSnapshot::LookOnce::~LookOnce() {
  if (outermost_) currentScope = 0;
}

bool changedTooRecentlyToTrust(const FileIdentity& identity, std::int64_t now) {
  return now - std::max(identity.modified, identity.changed) < untrustedWindow;
}

std::int64_t wallClockNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::shared_ptr<const std::string> FileSnapshot::contents(const std::string& hostPath) {
  const std::uint64_t scope = currentScope;
  if (scope != 0) {
    std::lock_guard lock(mutex_);
    if (lookedInScope_ == scope && path_ == hostPath) return contents_;
  }
  struct stat info {};
  const bool found = ::stat(hostPath.c_str(), &info) == 0;
  std::lock_guard lock(mutex_);
  lookedInScope_ = scope;
  if (!found) {
    path_ = hostPath;
    contents_.reset();
    trusted_ = false;
    return nullptr;
  }
  const FileIdentity identity = identityOf(info);
  if (trusted_ && path_ == hostPath && identity_ == identity) return contents_;
  // Looked at before the read: should the file change in between, the next look sees another identity.
  contents_ = readWhole(hostPath);
  path_ = hostPath;
  identity_ = identity;
  trusted_ = contents_ && !changedTooRecentlyToTrust(identity, now_());
  return contents_;
}

}  // namespace platform
