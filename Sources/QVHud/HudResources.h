#pragma once
// What a HUD takes from its style and the module's bundle "QVCategoryKit_QVHud": the status marks
// and the spinner's tint.

#include "Sources/QVHud/QVHudStyle.h"
#include "platform/appkit/NSImageView.h"
#include "platform/quartzcore/CIFilter.h"

namespace QVHud {

inline constexpr platform::NSInteger successImageTag = 10000;
inline constexpr platform::NSInteger errorImageTag = 20000;

// The success or error mark chosen by the view's tag, white for a dark resolved style and black
// otherwise; any other tag leaves the view as it is.
void setStatusImage(platform::NSImageView& imageView, QVHudStyle style);

// A colour clamp that turns every pixel black for a light resolved style, else white, keeping
// its opacity; none when the platform has no "CIColorClamp".
platform::CIFilter::Ref spinnerTintFilter(QVHudStyle style);

}  // namespace QVHud
