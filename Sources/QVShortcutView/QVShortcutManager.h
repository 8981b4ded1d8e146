#pragma once
// The application's registry of global shortcuts: registers each with the system's hot-key service,
// runs its action on the main queue when it is pressed, keeps a pause list, and checks shortcuts for
// validity and for conflicts with menus and the system's own shortcuts. On macOS 15.0 up to 15.3
// (not included), whose hot-key service refuses option and option-shift combinations, a key-down
// event tap serves those while the process has Accessibility trust. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Sources/QVShortcutView/QVHotKey.h"
#include "Sources/QVShortcutView/QVShortcutConfig.h"
#include "Sources/QVShortcutView/QVShortcut.h"
#include "platform/appkit/NSMenu.h"
#include "platform/carbon/CarbonEvents.h"
#include "platform/coregraphics/CGEventTap.h"
#include "platform/dispatch/DispatchSourceTimer.h"
#include "platform/foundation/Object.h"

namespace QVShortcutView {

// Only option, or option and shift (the shift bit and the low 16 bits aside): the combinations the
// hot-key service refuses on the affected systems.
bool isOptionOnly(platform::NSEventModifierFlags flags);

class QVShortcutManager : public platform::Object {
 public:
  using Action = QVHotKey::Action;
  using Ref = std::shared_ptr<QVShortcutManager>;

  // The one instance, created on first use and kept for the process.
  static QVShortcutManager& shared();
  // A manager of its own (tests); the shared one is the application's.
  static Ref make();
  ~QVShortcutManager() override;

  // The default configuration of recorders without their own; made on first use, as its titles are
  // the module's texts.
  const QVShortcutConfig::Ref& config();

  // True when the hot key is active; an equal registered shortcut is replaced. (The trailing
  // underscore: `register` is a keyword.)
  bool register_(const QVShortcut::Ref& shortcut, Action action);
  bool isRegisterd(const QVShortcut& shortcut) const;
  // Also drops its pause entries.
  void unregister(const QVShortcut& shortcut);
  void unregisterAllShortcuts();

  void pauseMonitor(const QVShortcut::Ref& shortcut);
  void pauseMonitor(const std::vector<QVShortcut::Ref>& shortcuts);
  void continueMonitor(const QVShortcut& shortcut);
  void continueMonitor(const std::vector<QVShortcut::Ref>& shortcuts);
  void continueMonitorAllShortcuts();

  // An F-key, or a shortcut with control, option or command.
  bool valid(const QVShortcut& shortcut) const;
  // A menu item of the menu, at any depth, has the same key equivalent and modifiers.
  bool alreadyTaken(const QVShortcut& shortcut, const platform::NSMenu* menu) const;
  // An enabled system shortcut is the same, or else the main menu has it.
  bool alreadyTakenBySystem(const QVShortcut& shortcut) const;
  bool optionModifierInvalidInCurrentSystem() const;
  // False only for an option-only shortcut other than option-Space on an affected system without
  // Accessibility trust.
  bool validWithOptionModifier(const QVShortcut& shortcut) const;
  bool validWithOptionModifier(const std::vector<QVShortcut::Ref>& shortcuts) const;
  // Asks the user to grant Accessibility (the application quits 1.0 s later while the pane opens)
  // or to clear the option shortcuts (`clear` runs before this returns).
  void showAuthAccessibilityOrClearAlertForOptionModifier(const std::function<void()>& clear);
  bool accessibilityIsEnabled() const;

  // Inspection.
  const std::vector<std::pair<QVShortcut::Ref, std::shared_ptr<QVHotKey>>>& hotKeys() const { return hotKeys_; }
  const std::vector<QVShortcut::Ref>& ignoreHotKeys() const { return ignoreHotKeys_; }
  platform::EventHandlerRef eventHandler() const { return eventHandler_; }
  bool isEventTapRunning() const { return runloopSource_ != nullptr; }

  // The Accessibility Tips alert, shared with the recorder.
  static void showAccessibilityTipsAlert();

 private:
  QVShortcutManager() = default;
  void initialise();
  static bool isAffectedSystem();

  std::shared_ptr<QVHotKey> createSystemHotKey(const QVShortcut& shortcut);
  bool registerThroughEventTap(const QVShortcut::Ref& shortcut, Action action);
  void store(const QVShortcut::Ref& shortcut, std::shared_ptr<QVHotKey> hotKey);
  bool isPaused(const QVShortcut& shortcut) const;

  void startAccessibilityMonitor();
  bool startEventTap();
  void stopEventTap();
  void handleHotKeyEvent(platform::EventRef event);
  bool handleOptionKeyDown(std::uint64_t flags, std::uint16_t keyCode);
  void systemBeepNotification();

  static platform::OSStatus hotKeyHandler(platform::EventHandlerCallRef, platform::EventRef event, void* userData);
  static platform::CGEventRef tapCallback(platform::CGEventTapProxy, platform::CGEventType type,
                                          platform::CGEventRef event, void* userInfo);

  QVShortcutConfig::Ref config_;
  platform::EventHandlerRef eventHandler_ = nullptr;
  std::vector<std::pair<QVShortcut::Ref, std::shared_ptr<QVHotKey>>> hotKeys_;
  std::vector<QVShortcut::Ref> ignoreHotKeys_;
  platform::CFRunLoopSourceRef runloopSource_;
  platform::CFMachPortRef tap_;
  std::shared_ptr<platform::DispatchSourceTimer> timer_;
  std::shared_ptr<platform::Object> beepObservation_;
  std::shared_ptr<platform::Object> terminationObservation_;
};

}  // namespace QVShortcutView
