#pragma once
// QVHudProgressView: a progress ring (flipped): a circle of radius h/2 − 2 stroked 2 points wide,
// and a pie of radius 3 points less filled clockwise from twelve o'clock, white for the dark style
// and black otherwise.

#include <string>

#include "Sources/QVHud/QVHudStyle.h"
#include "platform/appkit/NSView.h"

namespace QVHud {

class QVHudProgressView : public platform::NSView {
 public:
  using Ref = std::shared_ptr<QVHudProgressView>;
  QV_ACTION_CLASS(QVHudProgressView, platform::NSView)
  using NSView::NSView;

  bool isFlipped() const override { return true; }
  QVHudStyle style() const { return style_; }
  void setStyle(QVHudStyle style) { style_ = style; }
  float progress() const { return progress_; }
  // Clamped to 0…1 (not a number: 0); the text becomes the whole percentage, truncated, and "%".
  void setProgress(float progress);
  const std::string& progressText() const { return progressText_; }
  void setProgressText(std::string text) { progressText_ = std::move(text); }

  void draw(platform::CGRect dirtyRect) override;

 private:
  QVHudStyle style_ = QVHudStyle::automatic;
  float progress_ = 0;
  std::string progressText_;
};

}  // namespace QVHud
