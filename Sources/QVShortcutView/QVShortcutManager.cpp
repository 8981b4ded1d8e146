/*
 * Registers shortcuts and queues their actions on the main queue when they are pressed. A
 * registration goes to Carbon's hot-key service first; on the affected systems, combinations of
 * option with or without shift that the service refuses are served by a keyboard event tap
 * instead. Both kinds sit in hotKeys_, where the service's presses are matched by id and the tap's
 * by key and flags, and both routes skip what ignoreHotKeys_ lists. A one-second poll starts and
 * stops the tap with the accessibility permission. The tables have no lock and the tap binds to
 * the current run loop, so calls belong on the main thread.
 */
#include "Sources/QVShortcutView/QVShortcutManager.h"

#include <algorithm>
#include <cstdio>

#include "Sources/QVShortcutView/AlertVolumeMute.h"
#include "Sources/QVShortcutView/ModuleTexts.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSBeep.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/carbon/Accessibility.h"
#include "platform/carbon/SymbolicHotKeys.h"
#include "platform/corefoundation/DistributedNotificationCenter.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSource.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/UTF16Text.h"

namespace QVShortcutView {
namespace {

using platform::NSEventModifierFlags;

// Marks the service's events as this module's; handleHotKeyEvent() drops those with another
// signature.
constexpr platform::OSType hotKeySignature = platform::HFSTypeCode("QVHK");
constexpr NSEventModifierFlags shiftBit = 0x20000;
constexpr NSEventModifierFlags optionBit = 0x80000;
// Shift, control, option and command: what the tap compares.
constexpr NSEventModifierFlags tapModifiers = 0x1e0000;
constexpr std::uint16_t spaceKeyCode = 49;
// What runModal() returns for the button added first, so the button order in runWarning() decides
// which answer means consent.
constexpr platform::NSModalResponse alertFirstButtonReturn = 1000;
constexpr const char* accessibilitySettingsURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

// F1 to F20.
constexpr std::uint16_t functionKeyCodes[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                              103, 111, 105, 107, 113, 106, 64, 79, 80, 90};

void printLine(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// Queued, not called in place: an action may register or unregister, which would change hotKeys_
// while the caller is still looping over it.
void scheduleOnMain(const QVHotKey::Action& action) {
  if (action) platform::DispatchQueue::main()->async(action);
}

// A release of the pointer where it is (so that no drag goes on), then the Accessibility pane.
void openAccessibilitySettings() {
  auto here = platform::CGEventCreate(nullptr);
  auto up = here ? platform::CGEventCreateMouseEvent(nullptr, platform::kCGEventLeftMouseUp,
                                                     platform::CGEventGetLocation(here), platform::kCGMouseButtonLeft)
                 : nullptr;
  if (up) platform::CGEventPost(platform::kCGHIDEventTap, up);
  if (auto url = platform::URL::fromString(accessibilitySettingsURL)) platform::NSWorkspace::shared().openURL(*url);
}

platform::NSModalResponse runWarning(const char* informativeText, const char* firstButton, const char* secondButton) {
  auto alert = std::make_shared<platform::NSAlert>();
  alert->alertStyle = platform::NSAlertStyle::Warning;
  alert->messageText = localized("Kind tips");
  alert->informativeText = localized(informativeText);
  alert->addButton(localized(firstButton));
  alert->addButton(localized(secondButton));
  return alert->runModal();
}

}  // namespace

// Drops shift and the low 16 device-dependent bits, then wants option alone: 0xA0120 becomes
// 0x80000 and passes, while 0x180000 with command does not.
bool isOptionOnly(NSEventModifierFlags flags) { return (flags & ~shiftBit & ~NSEventModifierFlags{0xFFFF}) == optionBit; }

// Since this instance is never destroyed, its destructor's clean-up does not run at exit; the
// termination observer restores the alert volume instead.
QVShortcutManager& QVShortcutManager::shared() {
  static const Ref* const instance = new Ref(make());  // kept past the end of the process's statics
  return **instance;
}

QVShortcutManager::Ref QVShortcutManager::make() {
  Ref manager(new QVShortcutManager());
  // Separate from the constructor because shared_from_this() works only once a shared_ptr owns the
  // object.
  manager->initialise();
  return manager;
}

bool QVShortcutManager::isAffectedSystem() {
  const auto version = platform::ProcessInfo::processInfo().operatingSystemVersion();
  // The upper bound is exclusive: 15.2.1 is affected, 15.3.0 is not.
  return version >= platform::OperatingSystemVersion{15, 0, 0} && version < platform::OperatingSystemVersion{15, 3, 0};
}

void QVShortcutManager::initialise() {
  const platform::EventTypeSpec hotKeyPressed{platform::kEventClassKeyboard, platform::kEventHotKeyPressed};
  // The handler gets a raw pointer to this object, so the destructor has to remove it before the
  // object goes.
  if (platform::InstallEventHandler(platform::GetEventDispatcherTarget(), hotKeyHandler, 1, &hotKeyPressed, this,
                                    &eventHandler_) != platform::noErr) {
    eventHandler_ = nullptr;
    printLine("InstallEventHandler Error");
  }
  // The volume muted for a served press must not outlive the application.
  terminationObservation_ = platform::NotificationCenter::defaultCenter().addObserver(
      platform::NSApplicationWillTerminateNotification, platform::Value(),
      [](const platform::Notification&) { AlertVolumeMute::restore(); });
  if (!isAffectedSystem()) return;
  startAccessibilityMonitor();
  std::weak_ptr<QVShortcutManager> weak = std::static_pointer_cast<QVShortcutManager>(shared_from_this());
  beepObservation_ = platform::DistributedNotificationCenter::defaultCenter().addObserver(
      platform::systemBeepNotification, platform::Value(), [weak](const platform::Notification&) {
        if (auto manager = weak.lock()) manager->systemBeepNotification();
      });
}

QVShortcutManager::~QVShortcutManager() {
  // The event handler and the tap hold raw pointers to this object and must go while it is intact.
  // The timer holds a weak one, so a tick already queued finds nothing and returns.
  if (eventHandler_) platform::RemoveEventHandler(eventHandler_);
  if (timer_) timer_->cancel();
  platform::NotificationCenter::defaultCenter().removeObserver(*terminationObservation_);
  stopEventTap();
  if (beepObservation_) platform::DistributedNotificationCenter::defaultCenter().removeObserver(*beepObservation_);
  AlertVolumeMute::restore();
}

const QVShortcutConfig::Ref& QVShortcutManager::config() {
  if (!config_) config_ = std::make_shared<QVShortcutConfig>();
  return config_;
}

// Registration.

std::shared_ptr<QVHotKey> QVShortcutManager::createSystemHotKey(const QVShortcut& shortcut) {
  auto id = QVHotKey::nextID();
  if (!id) return nullptr;
  auto hotKey = std::make_shared<QVHotKey>(*id);
  const auto status = platform::RegisterEventHotKey(shortcut.carbonKeyCode(), shortcut.carbonFlags(),
                                                    {hotKeySignature, *id}, platform::GetEventDispatcherTarget(), 0,
                                                    hotKey->hotKeyRefSlot());
  if (status != platform::noErr) return nullptr;
  return hotKey;
}

void QVShortcutManager::store(const QVShortcut::Ref& shortcut, std::shared_ptr<QVHotKey> hotKey) {
  // An equal combination keeps its place and its older key object and just gets the new
  // registration, so registering twice does not add a second entry.
  auto existing = std::find_if(hotKeys_.begin(), hotKeys_.end(),
                               [&](const auto& entry) { return entry.first->isEqual(*shortcut); });
  if (existing != hotKeys_.end()) existing->second = std::move(hotKey);  // releases the older registration
  else hotKeys_.emplace_back(shortcut, std::move(hotKey));
}

bool QVShortcutManager::register_(const QVShortcut::Ref& shortcut, Action action) {
  if (!shortcut) return false;
  // The action is moved only inside this branch, so it is still whole for the fallback below. A
  // call that returns false leaves an earlier registration of the same combination untouched.
  if (auto hotKey = createSystemHotKey(*shortcut)) {
    hotKey->setAction(std::move(action));
    store(shortcut, std::move(hotKey));
    return true;
  }
  if (!optionModifierInvalidInCurrentSystem() || !isOptionOnly(shortcut->modifierFlags())) return false;
  return registerThroughEventTap(shortcut, std::move(action));
}

bool QVShortcutManager::registerThroughEventTap(const QVShortcut::Ref& shortcut, Action action) {
  // Without the permission this attempt fails after the alert, whatever the user chooses, and
  // nothing is remembered; the caller has to register again once it is granted.
  if (!accessibilityIsEnabled()) {
    if (auto application = platform::NSApp()) application->activateIgnoringOtherApps(true);
    showAccessibilityTipsAlert();
    return false;
  }
  // Started before storing, so that a failed start leaves no entry behind.
  if (!startEventTap()) return false;
  auto id = QVHotKey::nextID();
  if (!id) return false;
  // The service reference stays null, so the destructor has nothing to unregister. The tap matches
  // by key and flags; the fresh id just keeps this entry from answering to a service press meant
  // for another.
  auto hotKey = std::make_shared<QVHotKey>(*id);
  hotKey->setAction(std::move(action));
  store(shortcut, std::move(hotKey));
  return true;
}

bool QVShortcutManager::isRegisterd(const QVShortcut& shortcut) const {
  return std::any_of(hotKeys_.begin(), hotKeys_.end(), [&](const auto& entry) { return entry.first->isEqual(shortcut); });
}

void QVShortcutManager::unregister(const QVShortcut& shortcut) {
  std::erase_if(hotKeys_, [&](const auto& entry) { return entry.first->isEqual(shortcut); });
  // Clears the pause as well, or the same combination registered later would start out paused.
  continueMonitor(shortcut);
}

void QVShortcutManager::unregisterAllShortcuts() {
  hotKeys_.clear();
  ignoreHotKeys_.clear();
}

// The pause list.

bool QVShortcutManager::isPaused(const QVShortcut& shortcut) const {
  return std::any_of(ignoreHotKeys_.begin(), ignoreHotKeys_.end(),
                     [&](const QVShortcut::Ref& paused) { return paused->isEqual(shortcut); });
}

void QVShortcutManager::pauseMonitor(const QVShortcut::Ref& shortcut) {
  // Null and repeated entries are skipped. The shortcut need not be registered, so a pause can
  // come before the registration.
  if (shortcut && !isPaused(*shortcut)) ignoreHotKeys_.push_back(shortcut);
}

void QVShortcutManager::pauseMonitor(const std::vector<QVShortcut::Ref>& shortcuts) {
  for (const auto& shortcut : shortcuts) pauseMonitor(shortcut);
}

void QVShortcutManager::continueMonitor(const QVShortcut& shortcut) {
  std::erase_if(ignoreHotKeys_, [&](const QVShortcut::Ref& paused) { return paused->isEqual(shortcut); });
}

void QVShortcutManager::continueMonitor(const std::vector<QVShortcut::Ref>& shortcuts) {
  for (const auto& shortcut : shortcuts)
    if (shortcut) continueMonitor(*shortcut);
}

void QVShortcutManager::continueMonitorAllShortcuts() { ignoreHotKeys_.clear(); }

// Presses through the hot-key service.

platform::OSStatus QVShortcutManager::hotKeyHandler(platform::EventHandlerCallRef, platform::EventRef event, void* userData) {
  if (!event || !userData) return platform::eventNotHandledErr;
  static_cast<QVShortcutManager*>(userData)->handleHotKeyEvent(event);
  return platform::noErr;
}

void QVShortcutManager::handleHotKeyEvent(platform::EventRef event) {
  if (platform::GetEventClass(event) != platform::kEventClassKeyboard) return;
  platform::EventHotKeyID hotKeyID{};
  if (platform::GetEventParameter(event, platform::kEventParamDirectObject, platform::typeEventHotKeyID, nullptr,
                                  sizeof hotKeyID, nullptr, &hotKeyID) != platform::noErr ||
      hotKeyID.signature != hotKeySignature)
    return;
  // Matched by id alone, since the event names the registration and not the keys.
  for (const auto& [shortcut, hotKey] : hotKeys_)
    if (!isPaused(*shortcut) && hotKey->carbonID() == hotKeyID.id) scheduleOnMain(hotKey->action());
}

// Checks.

bool QVShortcutManager::valid(const QVShortcut& shortcut) const {
  if (std::find(std::begin(functionKeyCodes), std::end(functionKeyCodes), shortcut.keyCode()) !=
      std::end(functionKeyCodes))
    return true;
  // Shift or the function flag alone is not enough, so shift and K is refused while control and K
  // passes.
  return shortcut.modifierFlags() &
         (platform::NSEventModifierFlagControl | platform::NSEventModifierFlagOption | platform::NSEventModifierFlagCommand);
}

bool QVShortcutManager::alreadyTaken(const QVShortcut& shortcut, const platform::NSMenu* menu) const {
  if (!menu) return false;
  const std::string key = shortcut.keyCodeStringForKeyEquivalent();
  // A key without text (no layout) is no menu's key equivalent.
  if (key.empty()) return false;
  for (const auto& item : menu->itemArray()) {
    // Goes down through nested submenus; the first match ends the search. An item that has a
    // submenu is still checked for its own equivalent.
    if (item->hasSubmenu() && alreadyTaken(shortcut, item->submenu().get())) return true;
    const std::string& equivalent = item->keyEquivalent();
    if (platform::UTF16Text::lowercased(equivalent) != key) continue;
    // For an item "K" with mask 0x100000, the key is "k" and the texts differ, so shift is added
    // and 0x120000 is compared; an item "k" with the same mask is compared as 0x100000.
    const NSEventModifierFlags mask = item->keyEquivalentModifierMask();
    // An upper-case letter as the equivalent implies shift.
    const NSEventModifierFlags flags = equivalent == key ? (mask & QVShortcut::keptModifiers) : ((mask & 0x9c0000) | shiftBit);
    if (flags == shortcut.modifierFlags()) return true;
  }
  return false;
}

bool QVShortcutManager::alreadyTakenBySystem(const QVShortcut& shortcut) const {
  platform::Value::Array symbolicHotKeys;
  if (platform::CopySymbolicHotKeys(symbolicHotKeys) == platform::noErr) {
    for (const auto& entry : symbolicHotKeys) {
      if (!entry.dict()) continue;
      const auto* code = entry.find(platform::kHISymbolicHotKeyCode);
      const auto* modifiers = entry.find(platform::kHISymbolicHotKeyModifiers);
      const auto* enabled = entry.find(platform::kHISymbolicHotKeyEnabled);
      if (!enabled || !enabled->isNumber()) continue;
      // -1 equals no key code, so an entry without a numeric code cannot match. Absent modifiers
      // count as none.
      const std::int64_t keyCode = code && code->isNumber() ? code->longLongValue() : -1;
      const std::uint64_t carbonModifiers = modifiers && modifiers->isNumber() ? modifiers->unsignedValue() : 0;
      if (enabled->boolValue() && keyCode == shortcut.keyCode() && carbonModifiers == shortcut.carbonFlags())
        return true;
    }
  }
  auto application = platform::NSApp();
  return alreadyTaken(shortcut, application ? application->mainMenu().get() : nullptr);
}

bool QVShortcutManager::optionModifierInvalidInCurrentSystem() const { return isAffectedSystem(); }

bool QVShortcutManager::validWithOptionModifier(const QVShortcut& shortcut) const {
  if (!optionModifierInvalidInCurrentSystem() || !isOptionOnly(shortcut.modifierFlags())) return true;
  if (shortcut.keyCode() == spaceKeyCode) return true;
  return accessibilityIsEnabled();
}

bool QVShortcutManager::validWithOptionModifier(const std::vector<QVShortcut::Ref>& shortcuts) const {
  return std::all_of(shortcuts.begin(), shortcuts.end(),
                     [&](const QVShortcut::Ref& shortcut) { return !shortcut || validWithOptionModifier(*shortcut); });
}

bool QVShortcutManager::accessibilityIsEnabled() const { return platform::AXIsProcessTrusted(); }

// Alerts.

void QVShortcutManager::showAccessibilityTipsAlert() {
  if (runWarning("Accessibility Tips", "To Authorize", "Cancel") == alertFirstButtonReturn)
    openAccessibilitySettings();
}

void QVShortcutManager::showAuthAccessibilityOrClearAlertForOptionModifier(const std::function<void()>& clear) {
  if (runWarning("Option Modifier Tips", "Auth Accessibility", "Clear Option Shortcuts") !=
      alertFirstButtonReturn) {
    if (clear) clear();
    return;
  }
  // Only scheduled here, so the settings open first and the application quits about a second
  // later.
  platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(1.0), [] {
    if (auto application = platform::NSApp()) application->terminate(nullptr);
  });
  openAccessibilitySettings();
}

// The option-key fallback: the event tap and its poll.

void QVShortcutManager::startAccessibilityMonitor() {
  if (timer_) return;
  timer_ = platform::DispatchSource::makeTimerSource(platform::DispatchQueue::global());
  std::weak_ptr<QVShortcutManager> weak = std::static_pointer_cast<QVShortcutManager>(shared_from_this());
  // The tick only hops to the main queue, so that the manager is never held (or let go) off it.
  timer_->setEventHandler([weak] {
    platform::DispatchQueue::main()->async([weak] {
      auto manager = weak.lock();
      if (!manager) return;
      if (manager->accessibilityIsEnabled()) manager->startEventTap();
      else manager->stopEventTap();
    });
  });
  // The first tick comes without delay. A dispatch source is created suspended, so nothing fires
  // before resume().
  timer_->schedule(platform::Duration::zero(), platform::durationFromSeconds(1.0), platform::durationFromSeconds(1.0));
  timer_->resume();
}

bool QVShortcutManager::startEventTap() {
  // The run-loop source marks a running tap, so repeated calls from the poll and from
  // registrations do nothing more.
  if (runloopSource_) return true;
  // The default option makes this a filter and not a mere listener, which is what lets
  // tapCallback() swallow an event by returning null.
  tap_ = platform::CGEventTapCreate(platform::kCGHIDEventTap, platform::kCGHeadInsertEventTap,
                                    platform::kCGEventTapOptionDefault, platform::CGEventMaskBit(platform::kCGEventKeyDown),
                                    tapCallback, this);
  if (!tap_) return false;
  runloopSource_ = platform::CFMachPortCreateRunLoopSource(nullptr, tap_, 0);
  if (!runloopSource_) return false;
  // stopEventTap() removes the source from its own current run loop, so both must run on the same
  // thread. The poll's ticks use the main one.
  platform::CFRunLoopAddSource(platform::CFRunLoopGetCurrent(), runloopSource_, platform::kCFRunLoopDefaultMode);
  return true;
}

void QVShortcutManager::stopEventTap() {
  if (runloopSource_) {
    platform::CFRunLoopRemoveSource(platform::CFRunLoopGetCurrent(), runloopSource_, platform::kCFRunLoopDefaultMode);
    runloopSource_ = nullptr;
  }
  if (tap_) {
    platform::CGEventTapEnable(tap_, false);
    tap_ = nullptr;
  }
}

// Sees every key-down of the session: it only matches and schedules, and keeps and logs nothing.
platform::CGEventRef QVShortcutManager::tapCallback(platform::CGEventTapProxy, platform::CGEventType type,
                                                    platform::CGEventRef event, void* userInfo) {
  if (!userInfo) return event;
  auto& manager = *static_cast<QVShortcutManager*>(userInfo);
  // The system has switched the tap off because a callback took too long. Dropping it here clears
  // the marker startEventTap() checks, so the next tick of the poll can build a new one.
  if (type == platform::kCGEventTapDisabledByTimeout) {
    manager.stopEventTap();
    return event;
  }
  if (type != platform::kCGEventKeyDown) return event;
  const auto flags = platform::CGEventGetFlags(event);
  const auto keyCode = platform::CGEventGetIntegerValueField(event, platform::kCGKeyboardEventKeycode);
  // Checked before the cast, which would turn 65585 into 49, the space key.
  if (keyCode < 0 || keyCode > 0xFFFF) return event;
  // Null takes the event out of the stream, so the focused application does not receive the key;
  // this happens just when an action was queued.
  if ((flags & optionBit) && manager.handleOptionKeyDown(flags, static_cast<std::uint16_t>(keyCode))) return nullptr;
  return event;
}

bool QVShortcutManager::handleOptionKeyDown(std::uint64_t flags, std::uint16_t keyCode) {
  bool consumed = false;
  for (const auto& [shortcut, hotKey] : hotKeys_) {
    // The mask drops caps lock and the function flag from the event: 0x90000 becomes 0x80000 and
    // matches a plain option shortcut. The shortcut's own flags are compared unmasked.
    if (shortcut->keyCode() != keyCode || shortcut->modifierFlags() != (flags & tapModifiers)) continue;
    // Paused shortcuts and those without an action leave the key-down to the focused application.
    if (isPaused(*shortcut) || !hotKey->action()) continue;
    AlertVolumeMute::muteForServedPress();
    scheduleOnMain(hotKey->action());
    consumed = true;
  }
  return consumed;
}

// Ends the mute begun in handleOptionKeyDown() once the system reports a beep; the destructor and
// the termination observer do the same if none comes.
void QVShortcutManager::systemBeepNotification() { AlertVolumeMute::restore(); }

}  // namespace QVShortcutView
