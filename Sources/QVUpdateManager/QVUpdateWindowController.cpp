/*
 * Builds the update window around its view controller and fills it for one offer. make() must come
 * first, as it creates the view controller that configure() uses without a check. configure() then
 * passes the notes, version and skip choice on, and setting the notes resizes the window.
 */
#include "Sources/QVUpdateManager/QVUpdateWindowController.h"

#include "Sources/QVUpdateManager/UpdateTexts.h"
#include "platform/appkit/NSWindow.h"

namespace QVUpdateManager {

namespace {

platform::NSWindow::Ref makeUpdateWindow() {
  auto window = platform::NSWindow::make(
      platform::CGRectMake(0, 0, 500, 300),
      platform::NSWindowStyleMaskTitled | platform::NSWindowStyleMaskClosable |
          platform::NSWindowStyleMaskMiniaturizable | platform::NSWindowStyleMaskFullSizeContentView,
      platform::NSBackingStoreType::Buffered, true);
  window->setTitlebarAppearsTransparent(true);
  window->standardWindowButton(platform::NSWindowButton::Zoom)->setHidden(true);
  window->setOpaque(false);
  window->setMovableByWindowBackground(true);
  return window;
}

}  // namespace

QVUpdateWindowController::Ref QVUpdateWindowController::make() {
  auto controller = std::make_shared<QVUpdateWindowController>();
  // Owned by a shared_ptr before the window takes it, because loading its view creates buttons
  // that call shared_from_this().
  controller->vc_ = std::make_shared<QVUpdateViewController>();
  auto window = makeUpdateWindow();
  window->setContentViewController(controller->vc_);
  controller->setWindow(window);
  window->center();
  controller->vc_->view()->setNeedsLayout(true);
  window->layoutIfNeeded();
  return controller;
}

void QVUpdateWindowController::configure(const std::string& version, const std::string& releaseNotes,
                                         bool showSkipButton) {
  if (const auto& shown = window()) shown->setTitle(updateWindowTitle(appName(), version));
  // The view is already in the window here, so this call also fits and centres it.
  vc_->setInfo(releaseNotes);
  // The version that skip() will store if the user chooses it.
  vc_->setNewVersion(version);
  vc_->setShowSkipButton(showSkipButton);
}

std::string updateWindowTitle(const std::string& appName, const std::string& version) {
  return localized("New version found") + ": " + appName + " " + version;
}

}  // namespace QVUpdateManager
