#pragma once
// The content of the update window: the release notes in a scrolling text view over a translucent
// background, and the buttons "Skip This Version", "Cancel" and "Update" in one row below them.
// Setting the notes measures them and sizes the window to fit, up to 600 points. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSScrollView.h"
#include "platform/appkit/NSTextView.h"
#include "platform/appkit/NSViewController.h"
#include "platform/appkit/NSVisualEffectView.h"

namespace QVUpdateManager {

class QVUpdateViewController : public platform::NSViewController {
 public:
  using Ref = std::shared_ptr<QVUpdateViewController>;
  QV_ACTION_CLASS(QVUpdateViewController, platform::NSViewController)

  QVUpdateViewController();

  const std::optional<std::string>& info() const { return info_; }
  // Refills the text view and resizes the window (when in one) to the measured notes.
  void setInfo(std::optional<std::string> info);
  const std::optional<std::string>& newVersion() const { return newVersion_; }
  void setNewVersion(std::optional<std::string> version) { newVersion_ = std::move(version); }
  bool showSkipButton() const { return showSkipButton_; }
  void setShowSkipButton(bool show);

  // Closes the window and remembers the version as skipped (none forgets the skipped one).
  void skip();
  void cancel();
  // Opens the application's store page, when it has a usable one, and closes the window.
  void update();

  const std::shared_ptr<platform::NSVisualEffectView>& effectView();
  const platform::NSScrollView::Ref& scrollView();
  const platform::NSTextView::Ref& infoView();
  const platform::NSButton::Ref& skipBtn();
  const platform::NSButton::Ref& cancelBtn();
  const platform::NSButton::Ref& updateBtn();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayout() override;

 private:
  platform::NSButton::Ref makeButton(const std::string& key, platform::SEL action);
  void closeWindow();

  std::optional<std::string> info_;
  std::optional<std::string> newVersion_;
  bool showSkipButton_ = true;
  std::shared_ptr<platform::NSVisualEffectView> effectView_;
  platform::NSScrollView::Ref scrollView_;
  platform::NSTextView::Ref infoView_;
  platform::NSButton::Ref skipBtn_;
  platform::NSButton::Ref cancelBtn_;
  platform::NSButton::Ref updateBtn_;
};

}  // namespace QVUpdateManager
