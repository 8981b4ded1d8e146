#pragma once
// The window that offers a newer store version: made per offer, it lives until the user closes it.
// Main thread only.

#include <memory>
#include <string>

#include "Sources/QVUpdateManager/QVUpdateViewController.h"
#include "platform/appkit/NSWindowController.h"

namespace QVUpdateManager {

class QVUpdateWindowController : public platform::NSWindowController {
 public:
  using Ref = std::shared_ptr<QVUpdateWindowController>;
  QV_ACTION_CLASS(QVUpdateWindowController, platform::NSWindowController)

  // Builds the controller with its own window, centred (the window controller needs to be shared
  // before the window can name it, hence a factory).
  static Ref make();

  const QVUpdateViewController::Ref& vc() const { return vc_; }
  // Fills the window for one offer.
  void configure(const std::string& version, const std::string& releaseNotes, bool showSkipButton);

 private:
  QVUpdateViewController::Ref vc_;
};

// "New version found: <appName> <version>", the first part translated.
std::string updateWindowTitle(const std::string& appName, const std::string& version);

}  // namespace QVUpdateManager
