/*
 * Answers from the screens and application object as they are at the call, with 0 as the fallback
 * for a missing one. Both conversions mirror y about the primary display, whichever screen the
 * point or rectangle lies on.
 */
#include "Sources/QVKit/ScreenMetrics.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSScreen.h"

namespace QVKit {
namespace {

using platform::NSScreen;

NSScreen::Ref primaryDisplay() {
  for (const auto& screen : NSScreen::screens())
    if (screen->frame().origin == platform::CGPointZero) return screen;
  return nullptr;
}

}  // namespace

CGFloat kScreenScale() {
  auto screen = NSScreen::mainScreen();
  return screen ? screen->backingScaleFactor() : 0;
}

CGFloat kScreenWidth() {
  auto screen = NSScreen::mainScreen();
  return screen ? screen->frame().size.width : 0;
}

CGFloat kScreenHeight() {
  auto screen = NSScreen::mainScreen();
  return screen ? screen->frame().size.height : 0;
}

CGFloat kStatusBarHeight() {
  auto application = platform::NSApp();
  auto menu = application ? application->mainMenu() : nullptr;
  return menu ? menu->menuBarHeight() : 0;
}

CGPoint ConvertToBottomLeftCoordinateSystem(const CGPoint& point) {
  auto primary = primaryDisplay();
  CGFloat height = primary ? primary->frame().size.height : 0;
  // For a height of 900, y = 100 becomes 800.
  return {point.x, height - point.y};
}

CGRect ConvertToBottomLeftCoordinateSystem(const CGRect& rect) {
  auto primary = primaryDisplay();
  if (!primary) return rect;
  CGFloat top = primary->frame().origin.y + primary->frame().size.height;
  // The origin moves from the rectangle's top edge to its bottom one, so its height comes off too:
  // top 900, y 100 and height 200 give 600.
  return {{rect.origin.x, top - rect.origin.y - rect.size.height}, rect.size};
}

}  // namespace QVKit
