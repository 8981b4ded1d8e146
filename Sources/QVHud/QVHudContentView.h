#pragma once
// QVHudContentView: a HUD's rounded, translucent background (flipped), a visual-effect view that
// always fills it, vibrant dark for the dark style and vibrant light otherwise.

#include "Sources/QVHud/QVHudStyle.h"
#include "platform/appkit/NSVisualEffectView.h"

namespace QVHud {

class QVHudContentView : public platform::NSView {
 public:
  using Ref = std::shared_ptr<QVHudContentView>;
  QV_ACTION_CLASS(QVHudContentView, platform::NSView)

  // Layer-backed with a corner radius of 10, holding its visual-effect view.
  static Ref make(platform::CGRect frame = platform::CGRectZero);
  explicit QVHudContentView(platform::CGRect frame);

  bool isFlipped() const override { return true; }
  QVHudStyle style() const { return style_; }
  void setStyle(QVHudStyle style);
  // Made on first use (active, within the window, vibrant dark), then kept.
  const platform::NSVisualEffectView::Ref& visualEffectView();

  void layout() override;

 private:
  QVHudStyle style_ = QVHudStyle::dark;
  platform::NSVisualEffectView::Ref visualEffectView_;
};

}  // namespace QVHud
