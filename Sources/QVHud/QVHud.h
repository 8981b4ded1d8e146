#pragma once
// QVHud: a toast over an application window. A shown HUD is a chain of three windows: the target
// (the given window, else the key window), a nearly clear overlay over the target's frame that
// takes every click on it (level 101, a child of the target), and the HUD centred on the overlay
// (its child). A HUD lives while the caller, a pending hide or the application's window list holds
// it; when it goes, its drag monitor goes with it. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Sources/QVHud/HudResources.h"
#include "Sources/QVHud/QVHudConfig.h"
#include "Sources/QVHud/QVHudContentView.h"
#include "Sources/QVHud/QVHudProgressView.h"
#include "Sources/QVHud/QVHudWindow.h"
#include "platform/appkit/NSTextField.h"

namespace QVHud {

class QVHud : public QVHudWindow {
  struct Passkey {};

 public:
  using Ref = std::shared_ptr<QVHud>;
  using CompletionHandler = std::function<void()>;
  using Window = std::shared_ptr<platform::NSWindow>;
  QV_ACTION_CLASS(QVHud, QVHudWindow)

  // The process-wide settings that new HUDs take.
  static QVHudConfig& config();

  // A new HUD, not shown: borderless-titled with full-size content, clear, at level 101, kept
  // when closed; with the drag monitor when the configuration is movable.
  static Ref make();
  explicit QVHud(Passkey);
  ~QVHud() override;

  QVHudStyle style() const { return style_; }
  // An automatic style is resolved at once; the background and the text take the colours.
  void setStyle(QVHudStyle style);

  // Shows a new HUD over `window` (null: the key window; with neither nothing is shown, nothing
  // is kept or scheduled). A delay of 0 or more hides it after that many seconds; none or a
  // negative one never.
  static Ref showSuccess(const std::string& text, const Window& window,
                         std::optional<double> hideAfter = std::nullopt, CompletionHandler completion = nullptr);
  static Ref showError(const std::string& text, const Window& window,
                       std::optional<double> hideAfter = std::nullopt, CompletionHandler completion = nullptr);
  static Ref showText(const std::string& text, const Window& window,
                      std::optional<double> hideAfter = std::nullopt, CompletionHandler completion = nullptr);
  static Ref showLoading(const std::string& text, const Window& window);
  // The text, else the ring's percentage.
  static Ref showProgress(float progress, const std::optional<std::string>& text, const Window& window);
  // The view at its current size above the text; none: the text only.
  static Ref showCustomView(const platform::NSView::Ref& view, const std::string& text, const Window& window,
                            std::optional<double> hideAfter = std::nullopt, CompletionHandler completion = nullptr);
  // Hides every HUD over the window (none: the key window), at any depth of its child windows.
  static void hideHUDForWindow(const Window& window);
  static void hideHUD(const Ref& hud);

  // Replaces the completion handler (none clears it), then hides after the delay, or at once
  // without one or with a negative one.
  void hide(std::optional<double> after, CompletionHandler completion);
  void showLoading(const std::string& text);
  void showText(const std::string& text, std::optional<double> hideAfter = std::nullopt,
                CompletionHandler completion = nullptr);
  void showSuccess(const std::string& text, std::optional<double> hideAfter = std::nullopt,
                   CompletionHandler completion = nullptr);
  void showError(const std::string& text, std::optional<double> hideAfter = std::nullopt,
                 CompletionHandler completion = nullptr);
  // Updates the ring in place when the HUD shows one; the handler and delays are left alone.
  void showProgress(float progress, const std::optional<std::string>& text = std::nullopt);

  const QVHudContentView::Ref& hudView() const { return hudView_; }
  const platform::NSView::Ref& customView() const { return customView_; }
  const platform::NSTextField::Ref& textLabel() const { return textLabel_; }
  const std::shared_ptr<platform::Object>& monitor() const { return monitor_; }
  const CompletionHandler& completionHandler() const { return completionHandler_; }

 private:
  static Ref show(const platform::NSView::Ref& view, const std::string& text, const Window& window,
                  std::optional<double> hideAfter, CompletionHandler completion);
  static platform::NSImageView::Ref statusImageView(platform::NSInteger tag, QVHudStyle style);
  static void scheduleHide(const Ref& hud, std::optional<double> delay);
  static void hideChildren(const platform::NSWindow& window);
  void setUp();
  void replaceCustomView(const platform::NSView::Ref& view);
  void showStatus(platform::NSInteger tag, const std::string& text, std::optional<double> hideAfter,
                  CompletionHandler completion);
  void installDragMonitor();
  void updateLayout();
  Ref me();

  QVHudStyle style_ = QVHudStyle::automatic;
  QVHudContentView::Ref hudView_;
  platform::NSView::Ref customView_;
  platform::NSTextField::Ref textLabel_;
  std::shared_ptr<platform::Object> monitor_;
  CompletionHandler completionHandler_;
};

}  // namespace QVHud
