#pragma once
// A small file that is asked for often and changes seldom (who is at the screen, the user
// database), read again only when it has changed: each look costs one stat, and while the file's
// identity (NoFollowFiles.h) is the one read last, the text read last is handed out again.
//
// File times move on the kernel's clock tick, so a rewrite of the same size within the tick of the
// last read can keep the identity. A file changed that recently is therefore read on every look
// until it has been left alone for some ticks.
//
// A caller that asks the same facts several times for one answer (a settings read asks the user
// database for two users) can hold a LookOnce on its thread: while it lives, a snapshot whose last
// look was made in it hands that text out again without looking.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/foundation/NoFollowFiles.h"

namespace platform {

// Whether a file of that identity changed too recently, at `now` (nanoseconds of the wall clock),
// for its identity alone to tell a later rewrite apart.
bool changedTooRecentlyToTrust(const FileIdentity& identity, std::int64_t now);
// The wall clock, in nanoseconds since the epoch, as file times count.
std::int64_t wallClockNanoseconds();

class FileSnapshot {
 public:
  explicit FileSnapshot(std::function<std::int64_t()> now = &wallClockNanoseconds) : now_(std::move(now)) {}

  // The whole file at the host path (links followed); null when there is none or it cannot be
  // read. The very same text while the file is unchanged. Safe from any thread.
  std::shared_ptr<const std::string> contents(const std::string& hostPath);

  class LookOnce {
   public:
    LookOnce();
    ~LookOnce();
    LookOnce(const LookOnce&) = delete;
    LookOnce& operator=(const LookOnce&) = delete;

   private:
    bool outermost_;
  };

 private:
  std::function<std::int64_t()> now_;
  std::mutex mutex_;
  std::string path_;
  FileIdentity identity_;
  bool trusted_ = false;
  std::uint64_t lookedInScope_ = 0;  // the LookOnce the last look was made in; 0: none
  std::shared_ptr<const std::string> contents_;
};

}  // namespace platform
