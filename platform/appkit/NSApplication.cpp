/*
 * Holds the process's shared application and its launch, appearance, window order, action routing
 * and modal runs. run() queues finishLaunching() on the main queue and then serves that queue;
 * terminate() tells the delegate and the observers before it calls the exit function. mutex_
 * guards the small state and is let go before delegates or observers are called, since they may
 * call back in. The window list and the modal state are not covered by it.
 */
#include "platform/appkit/NSApplication.h"

#include "platform/appkit/NSApplicationDelegate.h"

#include <algorithm>

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/NSWindowController.h"
#include "platform/appkit/TerminationSignals.h"
#include "platform/dispatch/DispatchMain.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {
namespace {

struct SharedApplication {
  std::mutex mutex;
  std::shared_ptr<NSApplication> application;
};

SharedApplication& sharedApplication() {
  // Never deleted, so the mutex and pointer remain usable by code that runs while the process
  // exits.
  static auto* shared = new SharedApplication();
  return *shared;
}

// Only the string "Dark" counts; a missing domain, a missing key or another type of value means
// light.
bool systemIsDark() {
  auto global = UserDefaults::standard().persistentDomain(UserDefaults::globalDomainName);
  if (!global) return false;
  auto style = global->find("AppleInterfaceStyle");
  return style != global->end() && style->second.string() && *style->second.string() == "Dark";
}

NSAppearance systemAppearance() { return NSAppearance(systemIsDark() ? NSAppearanceNameDarkAqua : NSAppearanceNameAqua); }

}  // namespace

// Creates the application on first use, under the lock so that two threads cannot make two. The
// reference does not own it, so it must not outlive a replacement by replaceSharedForTesting().
NSApplication& NSApplication::shared() {
  SharedApplication& shared = sharedApplication();
  std::lock_guard lock(shared.mutex);
  if (!shared.application) shared.application = std::make_shared<NSApplication>();
  return *shared.application;
}

std::shared_ptr<NSApplication> NSApplication::replaceSharedForTesting(std::shared_ptr<NSApplication> application) {
  SharedApplication& shared = sharedApplication();
  std::lock_guard lock(shared.mutex);
  // The swap leaves the old application in the parameter, which is returned so that a test can put
  // it back. After a null one, shared() makes a new application.
  shared.application.swap(application);
  return application;
}

// Null until shared() or a test has supplied an application.
std::shared_ptr<NSApplication> NSApp() {
  SharedApplication& shared = sharedApplication();
  std::lock_guard lock(shared.mutex);
  return shared.application;
}

std::optional<NSAppearance> NSApplication::appearance() const {
  std::lock_guard lock(mutex_);
  return appearance_;
}

void NSApplication::setAppearance(std::optional<NSAppearance> appearance) {
  // Compares the looks before and after, not the settings: going from none to Aqua on a light
  // system changes nothing visible, so the value is stored without telling anyone. This must be
  // worked out before the assignment.
  bool changes = appearance.value_or(systemAppearance()) != effectiveAppearance();
  // The lock covers just the assignment, because observers told around it may read the appearance,
  // which takes the same lock.
  auto assign = [&] {
    std::lock_guard lock(mutex_);
    appearance_ = std::move(appearance);
  };
  if (!changes) return assign();
  // Observers of "effectiveAppearance" and every view that follows the application hear of it.
  KeyValueObserving::changeValue(*this, "effectiveAppearance", assign);
  // A window with its own appearance does not follow the application, so its views are left alone.
  for (const auto& window : windows())
    if (!window->appearance()) window->rootView()->effectiveAppearanceDidChange();
}

NSAppearance NSApplication::effectiveAppearance() const {
  if (auto set = appearance()) return *set;
  return systemAppearance();
}

std::shared_ptr<NSMenu> NSApplication::mainMenu() const {
  std::lock_guard lock(mutex_);
  return mainMenu_;
}

void NSApplication::setMainMenu(std::shared_ptr<NSMenu> menu) {
  std::lock_guard lock(mutex_);
  mainMenu_ = std::move(menu);
}

NSApplication::NSApplication(ExitFunction exitProcess) : exitProcess_(std::move(exitProcess)) {}

std::shared_ptr<NSApplicationDelegate> NSApplication::delegate() const {
  std::lock_guard lock(mutex_);
  // The delegate is held weakly, so this is null once its owner lets it go. The returned pointer
  // keeps it alive while the caller uses it.
  return delegate_.lock();
}

void NSApplication::setDelegate(const std::shared_ptr<NSApplicationDelegate>& delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

void NSApplication::run() {
  // The shared application lives as long as the process, so the blocks may hold on to it plainly.
  TerminationSignals::watch(DispatchQueue::main(), [this] { terminate(nullptr); });
  // Queued rather than called, so launching happens once dispatchMain() serves the main queue,
  // after the termination signals are being watched.
  DispatchQueue::main()->async([this] { finishLaunching(); });
  dispatchMain();
}

void NSApplication::finishLaunching() {
  {
    std::lock_guard lock(mutex_);
    // The flag is tested and set under one lock, so launching happens once however often this is
    // called.
    if (launched_) return;
    launched_ = true;
  }
  auto currentDelegate = delegate();
  // The delegate is asked with the lock released and the answer stored under it afterwards.
  bool secure = currentDelegate && currentDelegate->applicationSupportsSecureRestorableState(*this);
  {
    std::lock_guard lock(mutex_);
    secureRestorableState_ = secure;
  }
  Notification didFinishLaunching = notification(NSApplicationDidFinishLaunchingNotification);
  // The delegate hears of the launch before the other observers do.
  if (currentDelegate) currentDelegate->applicationDidFinishLaunching(didFinishLaunching);
  NotificationCenter::defaultCenter().post(didFinishLaunching);
}

bool NSApplication::secureRestorableStateEnabled() const {
  std::lock_guard lock(mutex_);
  return secureRestorableState_;
}

void NSApplication::activateIgnoringOtherApps(bool /*flag*/) {
  std::lock_guard lock(mutex_);
  active_ = true;
  // Counts each request, including those made while already active.
  ++activations_;
}

std::size_t NSApplication::activationCount() const {
  std::lock_guard lock(mutex_);
  return activations_;
}

bool NSApplication::isActive() const {
  std::lock_guard lock(mutex_);
  return active_;
}

void NSApplication::terminate(const std::shared_ptr<Object>& /*sender*/) {
  {
    std::lock_guard lock(mutex_);
    // A second request, from another signal or from the delegate while it is being told, ends
    // here. The flag is not cleared, so with an exit function that returns, later calls do
    // nothing.
    if (terminating_) return;
    terminating_ = true;
  }
  Notification willTerminate = notification(NSApplicationWillTerminateNotification);
  if (auto currentDelegate = delegate()) currentDelegate->applicationWillTerminate(willTerminate);
  NotificationCenter::defaultCenter().post(willTerminate);
  exitProcess_(0);
}

Notification NSApplication::notification(const char* name) {
  // An application that is not held in a std::shared_ptr (a test's) posts without an object.
  return Notification{name, Value(weak_from_this().lock()), std::nullopt};
}

// windows_ runs from front to back, and the stable sort keeps that order within a level. Windows
// A, B and C at levels 0, 3 and 0 come out as B, A, C.
std::vector<std::shared_ptr<NSWindow>> NSApplication::orderedWindows() const {
  std::vector<std::shared_ptr<NSWindow>> visible;
  std::copy_if(windows_.begin(), windows_.end(), std::back_inserter(visible), [](const auto& window) { return window->isVisible(); });
  std::stable_sort(visible.begin(), visible.end(), [](const auto& a, const auto& b) { return a->level() > b->level(); });
  return visible;
}

void NSApplication::windowDidOrderIn(const std::shared_ptr<NSWindow>& window, int place,
                                     const std::shared_ptr<NSWindow>& relativeTo) {
  // The window is taken out first, so it is never listed twice and the search below sees the list
  // without it.
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  bool behind = place == NSWindowBelow;
  auto at = std::find(windows_.begin(), windows_.end(), relativeTo);
  // With no neighbour in the list, the window goes to the very front or back. Otherwise insert()
  // puts it before `at`, so "below" steps one further: in A, B, C, ordering C below A gives A, C,
  // B.
  if (at == windows_.end())
    at = behind ? windows_.end() : windows_.begin();
  else if (behind)
    ++at;
  windows_.insert(at, window);
}

void NSApplication::windowDidClose(const NSWindow& window) {
  std::shared_ptr<NSWindow> released;  // let go after the list is consistent
  auto found = std::find_if(windows_.begin(), windows_.end(), [&](const auto& held) { return held.get() == &window; });
  // A window that is not in the list, such as one already closed, is ignored.
  if (found == windows_.end()) return;
  released = *found;
  windows_.erase(found);
}

namespace {

// Passes the candidate through if it handles the action and gives null otherwise, null candidates
// included, so the searches below can try one after another.
ObjectRef answering(const ObjectRef& candidate, SEL action) {
  return candidate && respondsToSelector(*candidate, action) ? candidate : nullptr;
}

// Goes from the most specific to the most general: the responder chain, the window, its delegate,
// then its controller. A delegate that is not an Object fails the cast and is passed over.
ObjectRef windowTarget(const std::shared_ptr<NSWindow>& window, SEL action) {
  if (!window) return nullptr;
  for (NSResponder::Ref responder = window->firstResponder(); responder; responder = responder->nextResponder())
    if (auto found = answering(responder, action)) return found;
  if (auto found = answering(window, action)) return found;
  if (auto found = answering(std::dynamic_pointer_cast<Object>(window->delegate()), action)) return found;
  return answering(window->windowController(), action);
}

}  // namespace

ObjectRef NSApplication::targetForAction(SEL action) const {
  auto key = keyWindow();
  if (auto found = windowTarget(key, action)) return found;
  auto main = mainWindow();
  // When one window is both key and main it has already been searched.
  if (main != key)
    if (auto found = windowTarget(main, action)) return found;
  // An application not held by a std::shared_ptr has an empty weak pointer and is skipped.
  if (auto found = answering(std::const_pointer_cast<Object>(weak_from_this().lock()), action)) return found;
  return answering(std::dynamic_pointer_cast<Object>(delegate()), action);
}

bool NSApplication::sendAction(SEL action, const ObjectRef& target, const ObjectRef& sender) {
  if (!action) return false;
  // A given target is final: if it cannot perform the action, no other receiver is looked for.
  ObjectRef receiver = target ? target : targetForAction(action);
  return receiver && performAction(*receiver, action, sender);
}

void NSApplication::scriptModalRun(ModalScript script) { modalScripts_.push_back(std::move(script)); }

// No event loop runs here; the next queued script plays the user and is expected to call
// stopModalWithCode(). Without a script, or if it does not stop the run, the answer is
// NSModalResponseAbort.
NSModalResponse NSApplication::runModalForWindow(const std::shared_ptr<NSWindow>& window) {
  if (!window) return NSModalResponseAbort;
  ++modalRunCount_;
  // Saved so that a run started inside a script leaves the outer run's window and stop code as
  // they were.
  auto outer = modalWindow_;
  auto outerCode = modalStopCode_;
  modalWindow_ = window;
  modalStopCode_.reset();
  window->makeKeyAndOrderFront(nullptr);
  if (!modalScripts_.empty()) {
    auto script = std::move(modalScripts_.front());
    // Removed before it is called, so a nested run takes the next script and not this one again.
    modalScripts_.pop_front();
    if (script) script(*window);
  }
  NSModalResponse response = modalStopCode_.value_or(NSModalResponseAbort);
  modalWindow_ = outer;
  modalStopCode_ = outerCode;
  return response;
}

void NSApplication::stopModalWithCode(NSModalResponse code) {
  // Ignored outside a modal run; within one, the last code given wins.
  if (modalWindow_) modalStopCode_ = code;
}

// run() ends in dispatchMain(), which does not return, so no result is given here.
int NSApplicationMain(int /*argc*/, char* /*argv*/[]) { NSApplication::shared().run(); }

}  // namespace platform
