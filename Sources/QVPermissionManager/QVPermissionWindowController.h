#pragma once
// The floating permission window: made with its view controller, it reports the user's close
// through closeHandler and, through the view controller's handlers, all granted, Skip and Quit
// App. The manager shows it, keeps it while polling, and closes it. Main thread only.

#include <functional>
#include <memory>

#include "Sources/QVPermissionManager/QVPermissionViewController.h"
#include "platform/appkit/NSWindowController.h"
#include "platform/appkit/NSWindowDelegate.h"

namespace QVPermissionManager {

class QVPermissionWindowController : public platform::NSWindowController, public platform::NSWindowDelegate {
 public:
  using Ref = std::shared_ptr<QVPermissionWindowController>;
  using Handler = std::function<void()>;
  QV_ACTION_CLASS(QVPermissionWindowController, platform::NSWindowController)

  // The controller with its view controller and its window, centred and not yet shown (the
  // window names the controller as its delegate, so the controller is shared first: a factory).
  static Ref make();

  // Runs when the window is about to close, whoever closes it.
  Handler closeHandler;
  const QVPermissionViewController::Ref& permissionVc() const { return permissionVc_; }

  void windowWillClose(const platform::Notification& notification) override;

 private:
  QVPermissionViewController::Ref permissionVc_ = std::make_shared<QVPermissionViewController>();
};

}  // namespace QVPermissionManager
