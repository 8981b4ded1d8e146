#pragma once
// QVFlipView: a flipped view whose tag can be set (0 at first).

#include "platform/appkit/NSView.h"

namespace QVFlipView {

class QVFlipView : public platform::NSView {
 public:
  QV_ACTION_CLASS(QVFlipView, platform::NSView)
  using NSView::NSView;

  bool isFlipped() const override { return true; }
  platform::NSInteger tag() const override;
  void setTag(platform::NSInteger tag);

 private:
  platform::NSInteger tag_ = 0;
};

}  // namespace QVFlipView
