#pragma once
// QVCollectionClipView, the module's own clip view: over a collection view with a horizontal flow
// layout the wheel scrolls sideways, whichever way it turns; everything else scrolls as the platform
// does.

#include "platform/appkit/NSClipView.h"

namespace QVCollectionView {

class QVCollectionClipView : public platform::NSClipView {
 public:
  QV_ACTION_CLASS(QVCollectionClipView, platform::NSClipView)
  using NSClipView::NSClipView;

  void scrollWheel(const platform::NSEvent& event) override;
};

}  // namespace QVCollectionView
