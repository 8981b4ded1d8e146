#pragma once
// NSApplication: the program's one shared application object. A process that never asks for
// it (a daemon) has none, and NSApp() is then null. An application program starts it with
// NSApplicationMain(): launch, the event loop on the main queue, and termination.

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/appkit/NSAppearance.h"
#include "platform/appkit/NSMenu.h"
#include "platform/appkit/NSModalResponse.h"
#include "platform/appkit/NSResponder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"

namespace platform {

class NSApplicationDelegate;
class NSWindow;


// Posted on the default centre with the application as the object.
inline constexpr const char* NSApplicationDidFinishLaunchingNotification =
    "NSApplicationDidFinishLaunchingNotification";
inline constexpr const char* NSApplicationWillTerminateNotification = "NSApplicationWillTerminateNotification";

class NSApplication : public NSResponder {
 public:
  QV_ACTION_CLASS(NSApplication, NSResponder)

  // Creates the shared application on first use.
  static NSApplication& shared();
  // Tests only: makes `application` the shared one (null: the process has none again) and
  // returns the one it replaces.
  static std::shared_ptr<NSApplication> replaceSharedForTesting(std::shared_ptr<NSApplication> application);

  // Ends the process with a status: exit() for a real application; tests pass one that records it.
  using ExitFunction = std::function<void(int status)>;

  NSApplication() = default;
  explicit NSApplication(ExitFunction exitProcess);

  // The appearance set for the application; none follows the system.
  std::optional<NSAppearance> appearance() const;
  void setAppearance(std::optional<NSAppearance> appearance);
  // The set appearance, else the system's: dark when the global domain's "AppleInterfaceStyle"
  // is "Dark".
  NSAppearance effectiveAppearance() const;

  // The menu of the menu bar; none until the program sets one.
  std::shared_ptr<NSMenu> mainMenu() const;
  void setMainMenu(std::shared_ptr<NSMenu> menu);

  // Held weakly, as the platform does: whoever sets it keeps it alive. Set it before run().
  std::shared_ptr<NSApplicationDelegate> delegate() const;
  void setDelegate(const std::shared_ptr<NSApplicationDelegate>& delegate);

  // The event loop: from now on SIGTERM and SIGINT are a termination (see terminate()); launching
  // finishes on the main queue, which then runs on this thread until the process ends.
  [[noreturn]] void run();
  // Brings the application to the front, here only making it the active one; the flag (whether
  // other applications are ignored) changes nothing headless.
  void activateIgnoringOtherApps(bool flag);
  bool isActive() const;

  // The end of launch, on the main thread, once: asks the delegate whether it supports secure
  // restorable state, tells it that launching has finished, then posts
  // NSApplicationDidFinishLaunchingNotification. The delegate hears first, as the first observer.
  // run() calls it from the main queue; a test calls it on its own.
  void finishLaunching();
  // What the delegate answered at launch; false before it.
  bool secureRestorableStateEnabled() const;

  // The normal termination path, on the main thread: tells the delegate that the application will
  // terminate, posts NSApplicationWillTerminateNotification, then ends the process with status 0.
  // A termination is final: a later call, from a timer or a signal, does nothing. The sender is not
  // looked at (null: none).
  void terminate(const std::shared_ptr<Object>& sender);

  // Windows and actions; main thread only, like the windows themselves.
  //
  // The windows the application holds, front to back: each from the first time it is ordered in
  // until it closes.
  std::vector<std::shared_ptr<NSWindow>> windows() const { return windows_; }
  // The visible ones, topmost first: higher levels above lower ones, then front to back.
  std::vector<std::shared_ptr<NSWindow>> orderedWindows() const;
  std::shared_ptr<NSWindow> keyWindow() const { return keyWindow_.lock(); }
  std::shared_ptr<NSWindow> mainWindow() const { return mainWindow_.lock(); }
  // Sends the action to the target; without one, to the first that answers it of: the key window's
  // first responder and the responders after it (its superviews, the window), the key window's
  // delegate and controller, the same for the main window, the application, its delegate. False
  // when nobody answers.
  bool sendAction(SEL action, const ObjectRef& target, const ObjectRef& sender);
  ObjectRef targetForAction(SEL action) const;

  // Modal runs, headless: the run takes the next scripted answer, which acts on the window (a
  // click, a key) and may stop the run with a code; a run nobody stops (or without a script)
  // answers NSModalResponseAbort, as nobody is there to choose.
  using ModalScript = std::function<void(NSWindow& window)>;
  void scriptModalRun(ModalScript script);
  NSModalResponse runModalForWindow(const std::shared_ptr<NSWindow>& window);
  void stopModal() { stopModalWithCode(NSModalResponseStop); }
  void stopModalWithCode(NSModalResponse code);
  void abortModal() { stopModalWithCode(NSModalResponseAbort); }
  std::shared_ptr<NSWindow> modalWindow() const { return modalWindow_; }
  std::size_t modalRunCount() const { return modalRunCount_; }

  // Kept by the windows.
  // Puts the window in front of (NSWindowAbove) or behind `relativeTo`; without one, in front of
  // all or behind all.
  void windowDidOrderIn(const std::shared_ptr<NSWindow>& window, int place, const std::shared_ptr<NSWindow>& relativeTo);
  void windowDidClose(const NSWindow& window);
  void setKeyWindow(const std::shared_ptr<NSWindow>& window) { keyWindow_ = window; }
  void setMainWindow(const std::shared_ptr<NSWindow>& window) { mainWindow_ = window; }

 private:
  Notification notification(const char* name);

  mutable std::mutex mutex_;
  std::optional<NSAppearance> appearance_;
  std::shared_ptr<NSMenu> mainMenu_;
  std::weak_ptr<NSApplicationDelegate> delegate_;
  ExitFunction exitProcess_ = [](int status) { std::exit(status); };
  bool launched_ = false;
  bool secureRestorableState_ = false;
  bool terminating_ = false;
  bool active_ = false;
  std::vector<std::shared_ptr<NSWindow>> windows_;
  std::weak_ptr<NSWindow> keyWindow_;
  std::weak_ptr<NSWindow> mainWindow_;
  std::deque<ModalScript> modalScripts_;
  std::shared_ptr<NSWindow> modalWindow_;
  std::optional<NSModalResponse> modalStopCode_;
  std::size_t modalRunCount_ = 0;
};

// The shared application, or null when the process has none.
std::shared_ptr<NSApplication> NSApp();

// An application program's whole life: runs the shared application (its delegate set beforehand)
// and never returns; the process ends through the application's termination. The arguments are the
// process's own, which the platform reads through the process information, not from here.
int NSApplicationMain(int argc, char* argv[]);

}  // namespace platform
