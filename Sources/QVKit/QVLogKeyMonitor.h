#pragma once
// __QVLog: a 30-second window in which a person at the keyboard flips the two log switches
// (QVLog.h) with key chords, shift-control-option-command held:
//   key code 35 (P on the ANSI layout) toggles QV_LOG_RELEASE,
//   key code 46 (M on the ANSI layout) toggles QV_LOG_MORE.
// Both a local and a global key monitor watch key-down and flags-changed events; the local one
// passes every event on unchanged. Nothing takes the shared instance unless an application asks,
// so a daemon never watches keys. Everything here runs on the main thread.

#include <cstdint>
#include <memory>

#include "platform/appkit/NSEvent.h"
#include "platform/foundation/Object.h"

namespace QVKit {

class __QVLog : public std::enable_shared_from_this<__QVLog> {
 public:
  static __QVLog& shared();
  // A private instance for tests; the shared one lives as long as the process.
  static std::shared_ptr<__QVLog> make();
  // Removes the monitors still installed.
  ~__QVLog();
  __QVLog(const __QVLog&) = delete;
  __QVLog& operator=(const __QVLog&) = delete;

  // Installs whichever monitor is not installed yet (a refused one is tried again next time)
  // and closes the window 30 seconds later. A call while the window is open leaves its end
  // where it was: the removal belongs to the window it was scheduled in, so it never closes a
  // window opened after it.
  void addKeyMonitor();

 private:
  __QVLog() = default;
  // Flips the switch of a chord; any other event changes nothing.
  static void applyChord(const platform::NSEvent& event);
  void removeKeyMonitor(std::uint64_t window);

  std::shared_ptr<platform::Object> localMonitor_;
  std::shared_ptr<platform::Object> globalMonitor_;
  std::uint64_t window_ = 0;  // counts the windows closed so far
};

}  // namespace QVKit
