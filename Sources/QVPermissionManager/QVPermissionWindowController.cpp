/*
 * Builds the permission window around the view controller that its controller already owns, and
 * passes the closing notice on. make takes the content view's size before the window gets the view
 * controller, sets it again afterwards, then attaches the window and its delegate, and centres
 * last so that the position fits the final size.
 */
#include "Sources/QVPermissionManager/QVPermissionWindowController.h"

#include "Sources/QVPermissionManager/PermissionTexts.h"
#include "platform/appkit/NSWindow.h"

namespace QVPermissionManager {

namespace {

constexpr platform::NSWindowStyleMask permissionWindowStyle =
    platform::NSWindowStyleMaskTitled | platform::NSWindowStyleMaskClosable |
    platform::NSWindowStyleMaskMiniaturizable | platform::NSWindowStyleMaskFullSizeContentView;

}  // namespace

QVPermissionWindowController::Ref QVPermissionWindowController::make() {
  auto controller = std::make_shared<QVPermissionWindowController>();
  auto window = platform::NSWindow::make(platform::CGRectZero, permissionWindowStyle,
                                         platform::NSBackingStoreType::Buffered, true);
  window->setTitlebarAppearsTransparent(true);
  window->setTitle(localizedFormat("Permission Title", appName()));
  window->standardWindowButton(platform::NSWindowButton::Zoom)->setHidden(true);
  window->setOpaque(false);
  window->setLevel(platform::NSFloatingWindowLevel);
  window->setMovableByWindowBackground(true);
  // The content view controller's view gives the window its first size, as the platform does.
  const platform::CGSize contentSize = controller->permissionVc_->view()->frame().size;
  window->setContentViewController(controller->permissionVc_);
  window->setContentSize(contentSize);
  controller->setWindow(window);
  // Shares ownership with controller but points to its NSWindowDelegate base, which is the type
  // the window expects.
  window->setDelegate(std::shared_ptr<platform::NSWindowDelegate>(controller, controller.get()));
  window->center();
  return controller;
}

void QVPermissionWindowController::windowWillClose(const platform::Notification& /*notification*/) {
  // The handler is optional, and calling an empty std::function would throw.
  if (closeHandler) closeHandler();
}

}  // namespace QVPermissionManager
