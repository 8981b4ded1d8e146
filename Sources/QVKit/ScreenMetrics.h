#pragma once
// Screen facts for window placement, read afresh on every call, and the flip from
// top-left screen coordinates (origin at the top-left corner of the primary
// display, y downwards, as the window server and events report them) into the
// window layer's bottom-left ones (origin at its bottom-left corner, y upwards).
// The primary display is the first screen whose frame origin is exactly (0, 0).

#include "platform/coregraphics/CGGeometry.h"

namespace QVKit {

using platform::CGFloat;
using platform::CGPoint;
using platform::CGRect;

// The main screen's backing scale, frame width and frame height; 0 without one.
CGFloat kScreenScale();
CGFloat kScreenWidth();
CGFloat kScreenHeight();
// The menu-bar height of the application's main menu; 0 without an application
// object or without a main menu.
CGFloat kStatusBarHeight();

// (x, H - y) for a primary display of height H; (x, -y) without one.
CGPoint ConvertToBottomLeftCoordinateSystem(const CGPoint& point);
// (x, top - y - height, width, height), top being the primary display's top edge;
// unchanged without a primary display.
CGRect ConvertToBottomLeftCoordinateSystem(const CGRect& rect);

}  // namespace QVKit
