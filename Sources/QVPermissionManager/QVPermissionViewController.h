#pragma once
// The content of the permission window: a title naming the application, a box with one row per
// requested permission (the first on top), a button that reveals the application in Finder, an
// optional tutorial button, and Quit App and Skip. The rows are rebuilt by reloadItems, which also
// sizes the window to them, and re-probed by refreshAuthState, which reports when every row is
// granted. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "Sources/QVPermissionManager/QVPermissionModel.h"
#include "platform/appkit/NSBox.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSTextField.h"
#include "platform/appkit/NSViewController.h"
#include "platform/appkit/NSVisualEffectView.h"

namespace QVPermissionManager {

// The rounded, borderless box behind the rows, filled for the application's appearance.
class QVPermissionBoxView : public platform::NSBox {
 public:
  using Ref = std::shared_ptr<QVPermissionBoxView>;
  QV_ACTION_CLASS(QVPermissionBoxView, platform::NSBox)

  QVPermissionBoxView();

  // 15 % black under a dark appearance, 40 % white otherwise.
  void updateFillColor();
  void viewDidChangeEffectiveAppearance() override;
};

// The flipped root view of the window's content.
class QVPermissionView : public platform::NSView {
 public:
  using Ref = std::shared_ptr<QVPermissionView>;
  QV_ACTION_CLASS(QVPermissionView, platform::NSView)
  using NSView::NSView;

  bool isFlipped() const override { return true; }
};

class QVPermissionViewController : public platform::NSViewController {
 public:
  using Ref = std::shared_ptr<QVPermissionViewController>;
  using Handler = std::function<void()>;
  QV_ACTION_CLASS(QVPermissionViewController, platform::NSViewController)

  QVPermissionViewController();

  // The permissions to show; reloadItems puts them into rows.
  std::vector<QVPermissionModel::Ref> authTypes;
  Handler allAuthPassedHandler;
  Handler skipHandler;
  Handler quitHandler;
  platform::CGFloat itemHeight = 50;
  platform::CGFloat itemSpace = 25;

  const platform::NSVisualEffectView::Ref& effectView();
  const platform::NSTextField::Ref& titleLabel();
  const platform::NSButton::Ref& openBtn();
  const QVPermissionBoxView::Ref& box();
  // Hidden when the manager has no tutorial link at the moment it is made.
  const platform::NSButton::Ref& lookBtn();
  const platform::NSButton::Ref& quitBtn();
  const platform::NSButton::Ref& skipBtn();

  void loadView() override;
  void viewDidLayout() override;

  // Rebuilds the rows from authTypes; in a window, also sets the window's height for them and
  // lays the window out.
  void reloadItems();
  // Probes every row again; calls allAuthPassedHandler when none is missing (also with no rows).
  void refreshAuthState();

  // Actions.
  void displayInFinder();
  void lookTutorialVideo();
  // quitHandler first, then the application is asked to terminate.
  void quitApp();
  void skip();

  // The height of the box for `rows` rows, and of the window around it.
  platform::CGFloat boxHeight(std::size_t rows) const;
  platform::CGFloat windowHeight(std::size_t rows) const;

 private:
  platform::NSButton::Ref makeButton(const std::string& key, const char* action);
  void layOutRows();

  platform::NSVisualEffectView::Ref effectView_;
  platform::NSTextField::Ref titleLabel_;
  platform::NSButton::Ref openBtn_;
  QVPermissionBoxView::Ref box_;
  platform::NSButton::Ref lookBtn_;
  platform::NSButton::Ref quitBtn_;
  platform::NSButton::Ref skipBtn_;
};

}  // namespace QVPermissionManager
