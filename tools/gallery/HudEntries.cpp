// The toasts over a plain window: each kind in the dark and the light style.
#include "Sources/QVHud/QVHud.h"
#include "platform/quartzcore/CALayer.h"
#include "tests/support/HudStandInBundle.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

using Show = std::function<void(const platform::NSWindow::Ref& window)>;

// The style lives in a configuration shared by all toasts, so it is set just around the call to
// show and put back to automatic afterwards; otherwise the last style drawn would carry over to
// later users of the module. The window is returned with the toast already requested, ready to be
// drawn.
Subject overWindow(QVHud::QVHudStyle style, const Show& show) {
  // The marks are the host application's artwork: the stand-in bundle comes beside the gallery.
  testsupport::provideHudStandInBundleBesideProgram();
  auto window = platform::NSWindow::make(platform::CGRectMake(100, 100, 360, 240),
                                         platform::NSWindowStyleMaskTitled | platform::NSWindowStyleMaskClosable);
  window->setTitle("Document");
  window->makeKeyAndOrderFront(nullptr);
  QVHud::QVHud::config().style = style;
  show(window);
  QVHud::QVHud::config().style = QVHud::QVHudStyle::automatic;
  return window;
}

// The layer is asked for before it is styled, since a view on macOS need not have one. The 120 x
// 36 frame is the size the custom view entry is meant to keep.
platform::NSView::Ref swatch() {
  auto view = std::make_shared<platform::NSView>(platform::CGRectMake(0, 0, 120, 36));
  view->setWantsLayer(true);
  view->layer()->setBackgroundColor(platform::CGColorCreateSRGB(0.1, 0.45, 0.9, 1));
  view->layer()->setCornerRadius(8);
  return view;
}

// Both closures hold their own copy of show: they are stored in the registered entry and run long
// after the reference passed in here has ended. Each run builds a new window, so the dark and
// light pictures share no toast.
std::vector<State> bothStyles(const Show& show) {
  return {{"dark", [show] { return overWindow(QVHud::QVHudStyle::dark, show); }},
          {"light", [show] { return overWindow(QVHud::QVHudStyle::light, show); }}};
}

// Registering stores closures only; no window or toast exists until a state is made. The entry and
// state names form the file name, here hud-success-dark.png and hud-success-light.png.
Registration successEntry({"hud-success", "QVHud.showSuccess over a window: the check above the text.",
                           bothStyles([](const auto& window) { QVHud::QVHud::showSuccess("Saved", window); })});
Registration errorEntry({"hud-error", "QVHud.showError over a window: the cross above the text.",
                         bothStyles([](const auto& window) { QVHud::QVHud::showError("Could not save the file", window); })});
Registration textEntry({"hud-text", "QVHud.showText: a text only, wrapping at 260 points.",
                        bothStyles([](const auto& window) {
                          QVHud::QVHud::showText("The battery stays at 80 % while the adapter is connected", window);
                        })});
Registration loadingEntry({"hud-loading", "QVHud.showLoading: the spinner, tinted by the colour clamp.",
                           bothStyles([](const auto& window) { QVHud::QVHud::showLoading("Loading…", window); })});
Registration progressNoneEntry({"hud-progress-0", "QVHud.showProgress at 0: the empty ring and its percentage.",
                                bothStyles([](const auto& window) { QVHud::QVHud::showProgress(0, std::nullopt, window); })});
Registration progressHalfEntry({"hud-progress-0.5", "QVHud.showProgress at 0.5: half the pie, clockwise from twelve.",
                                bothStyles([](const auto& window) { QVHud::QVHud::showProgress(0.5f, std::nullopt, window); })});
Registration progressFullEntry({"hud-progress-1", "QVHud.showProgress at 1 with a text: the full disc.",
                                bothStyles([](const auto& window) { QVHud::QVHud::showProgress(1, "Copied", window); })});
// The swatch is made inside the closure because a view can have only one superview: the two styles
// need one each.
Registration customEntry({"hud-custom-view", "QVHud.showCustomView: the caller's view at its own size above the text.",
                          bothStyles([](const auto& window) { QVHud::QVHud::showCustomView(swatch(), "Your own view", window); })});

}  // namespace

}  // namespace gallery
