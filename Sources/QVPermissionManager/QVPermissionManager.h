#pragma once
// The permission onboarding of the host application: probes that tell whether Accessibility, Full
// Disk Access and Screen Recording are granted, the openers of their System Settings panes, and
// the polls that show the onboarding window while something is missing. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Sources/QVPermissionManager/QVPermissionAuthType.h"
#include "Sources/QVPermissionManager/QVPermissionModel.h"
#include "platform/foundation/Object.h"

namespace platform {
class Timer;
}

namespace QVPermissionManager {

class QVPermissionWindowController;

class QVPermissionManager : public platform::Object {
 public:
  using Handler = std::function<void()>;

  // The process's manager, made on first use.
  static const std::shared_ptr<QVPermissionManager>& shared();
  // A manager of its own (the plain initialiser); the window's rows still probe through shared().
  static std::shared_ptr<QVPermissionManager> make();

  // All granted over the list of the last monitorPermissionAuth call (probed at each read).
  bool allAuthPassed() const;
  bool isSkipped() const { return skipped_; }

  Handler skipHandler;           // after the user pressed Skip
  Handler quitHandler;           // when the user pressed Quit App, just before the application ends
  Handler allAuthPassedHandler;  // when the window closes because everything is granted
  std::optional<std::string> tutorialLink;  // the address the window's tutorial button opens

  // The probes; they keep no state and read the system afresh each time.
  bool getPrivacyAccessibilityIsEnabled() const;
  bool getScreenCaptureIsEnabled() const;
  bool getFullDiskAccessIsEnabled() const;
  // The openers of the privacy panes.
  void openPrivacyAccessibilitySetting() const;  // the pane, then a left-mouse-up at the pointer
  void openScreenCaptureSetting() const;         // a 1 x 1 screen image, then the pane
  void openFullDiskAccessSetting() const;
  // The openers by their selector names; a name that is none of them is not answered.
  bool respondsToSelector(const std::string& selector) const;
  void performSelector(const std::string& selector) const;

  // Remembers the list and polls it every second; with `repeatSeconds` above 0 it checks on every
  // repeatSeconds-th tick and never stops by itself, else it stops once everything is granted.
  void monitorPermissionAuth(std::vector<QVPermissionModel::Ref> models, int repeatSeconds);
  // All granted over the kinds; changes nothing.
  bool checkPermissionAuth(const std::vector<QVPermissionAuthType>& types) const;
  // Shows the window on the next tick and keeps its rows up to date until everything is granted.
  void showPermissionAuth(std::vector<QVPermissionModel::Ref> models);
  // The kind's probe; when missing, an alert that explains it and offers its pane. True only when
  // granted (or for a kind without a probe).
  bool checkPermission(QVPermissionAuthType authType) const;

  QVPermissionManager();
  ~QVPermissionManager() override;

 private:
  void delayShowPermissionWindow(std::vector<QVPermissionModel::Ref> models, std::shared_ptr<platform::Timer> timer,
                                 bool stopWhenDone);
  void showPermissionWindow(const std::vector<QVPermissionModel::Ref>& models, bool stopWhenDone);
  void closePermissionWindow();
  void skipPermission();

  void stopMonitorTimer();
  bool allGranted(const std::vector<QVPermissionAuthType>& types) const;

  int second_ = 0;
  std::shared_ptr<QVPermissionWindowController> permissionWC_;
  std::vector<QVPermissionModel::Ref> authTypes_;
  std::shared_ptr<platform::Timer> monitorTimer_;
  bool skipped_ = false;
};

}  // namespace QVPermissionManager
