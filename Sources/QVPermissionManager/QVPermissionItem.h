#pragma once
// One row of the permission window: the permission's icon, a checkbox with its name that shows
// whether it is granted, an optional note below, and an Authorize button that opens its privacy
// pane while it is missing. The row is flipped (y grows downwards). Main thread only.

#include <memory>

#include "Sources/QVPermissionManager/QVPermissionModel.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSImageView.h"
#include "platform/appkit/NSTextField.h"

namespace QVPermissionManager {

class QVPermissionItem : public platform::NSView {
 public:
  using Ref = std::shared_ptr<QVPermissionItem>;
  QV_ACTION_CLASS(QVPermissionItem, platform::NSView)

  // A row with its four views in place (the views name the row as their target, so it must be
  // shared first: hence a factory).
  static Ref make(platform::CGRect frame = platform::CGRectZero);

  bool isFlipped() const override { return true; }

  const platform::NSImageView::Ref& iconView();
  const platform::NSButton::Ref& checkBtn();
  const platform::NSTextField::Ref& infoLabel();
  const platform::NSButton::Ref& authBtn();

  // The permission the row stands for. A row without one acts as a row of kind none: no icon or
  // title, never granted, and its buttons do nothing.
  const QVPermissionModel::Ref& model() const { return model_; }
  void setModel(QVPermissionModel::Ref model) { model_ = std::move(model); }
  QVPermissionAuthType authType() const;

  // Icon, title and note for the model's kind, then updateAuthState.
  void updateUI();
  // Probes the permission, shows the answer in the checkbox and the button, and returns it.
  bool updateAuthState();
  // The checkbox only reflects the probe: a click puts it back and acts as the button.
  void checkBtnClick();
  // Opens the kind's privacy pane as the manager's opener does.
  void authBtnClick();

  // A new size or new texts lay the row out again.
  void setFrame(platform::CGRect frame) override;
  void layout() override;

  // Whether the kind's probe answers granted; a kind without a probe never is.
  static bool isGranted(QVPermissionAuthType type);
  // Checkbox on and button hidden when granted, the other way round otherwise.
  void showAuthState(bool granted);

  // Use make(); public for std::make_shared.
  explicit QVPermissionItem(platform::CGRect frame) : NSView(frame) {}

 private:
  platform::NSImageView::Ref iconView_;
  platform::NSButton::Ref checkBtn_;
  platform::NSTextField::Ref infoLabel_;
  platform::NSButton::Ref authBtn_;
  QVPermissionModel::Ref model_;
};

}  // namespace QVPermissionManager
