#pragma once
// The control with which the user sets a global shortcut: a wide button showing the shortcut; a
// click on it starts recording, and the next suitable key combination, once the manager's checks
// pass, becomes the shortcut and is reported through `changedHandler`. While recording, two icon
// buttons at the right end stop recording or delete the shortcut. The control unregisters a
// shortcut it replaces or deletes; registering the new one is the application's business. Main
// thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Sources/QVShortcutView/QVShortcutConfig.h"
#include "Sources/QVShortcutView/QVShortcutManager.h"
#include "Sources/QVShortcutView/QVShortcut.h"
#include "Sources/QVShortcutView/RecorderKeyRules.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSView.h"

namespace QVShortcutView {

class QVShortcutView : public platform::NSView {
 public:
  using Ref = std::shared_ptr<QVShortcutView>;
  using ChangedHandler = std::function<void(QVShortcutView& view, const QVShortcut::Ref& shortcut)>;
  QV_ACTION_CLASS(QVShortcutView, NSView)

  // The view with its three buttons. The manager is the shared one unless a test gives its own,
  // which must outlive the view.
  static Ref make(platform::CGRect frame, QVShortcutManager* manager = nullptr);
  QVShortcutView(platform::CGRect frame, QVShortcutManager& manager);
  ~QVShortcutView() override;

  const QVShortcut::Ref& shortcut() const { return shortcut_; }
  // Stores and marks for display; registers nothing and tells no handler.
  void setShortcut(QVShortcut::Ref shortcut);
  const ChangedHandler& changedHandler() const { return changedHandler_; }
  void setChangedHandler(ChangedHandler handler) { changedHandler_ = std::move(handler); }
  const QVShortcutConfig::Ref& config() const { return config_; }
  // None: the manager's configuration.
  void setConfig(QVShortcutConfig::Ref config);
  bool recording() const { return recording_; }
  // Every assignment, even of the same value, applies the recording state.
  void setRecording(bool recording);

  // The button actions: toggle recording; stop it; delete the shortcut and stop.
  void beginEdit(const platform::ObjectRef& sender);
  void recoverShortcut();
  void clearShortcut();

  const platform::NSButton::Ref& shortcutBtn() const { return shortcutBtn_; }
  const platform::NSButton::Ref& recoverBtn() const { return recoverBtn_; }
  const platform::NSButton::Ref& clearBtn() const { return clearBtn_; }
  const std::vector<std::shared_ptr<platform::Object>>& monitorArr() const { return monitorArr_; }

  void layout() override;
  bool wantsUpdateLayer() const override { return true; }
  void updateLayer() override;
  void updateBtnsImage();
  void updateBtnTitle();
  void setShortcutButton(const std::string& title, const std::optional<std::string>& toolTip);

 private:
  void initialize();
  const QVShortcutConfig& effectiveConfig() const;
  void applyRecordingState();
  void addMonitors();
  void removeMonitors();
  // The shortcut goes: unregistered, none, the handler told.
  void deleteShortcut();
  // Through a copy: a handler may replace or clear itself while it runs.
  void tellChanged(const QVShortcut::Ref& shortcut);
  std::optional<platform::NSEvent> handleRecordingKeyEvent(const platform::NSEvent& event);
  void run(RecorderStep step, const QVShortcut::Ref& candidate);
  bool clickIsInside(const platform::NSEvent& event) const;
  void showErrorToast(const std::string& key) const;

  QVShortcutManager& manager_;
  QVShortcut::Ref shortcut_;
  ChangedHandler changedHandler_;
  QVShortcutConfig::Ref config_;
  platform::NSButton::Ref shortcutBtn_;
  platform::NSButton::Ref recoverBtn_;
  platform::NSButton::Ref clearBtn_;
  std::vector<std::shared_ptr<platform::Object>> monitorArr_;
  bool recording_ = false;
};

}  // namespace QVShortcutView
