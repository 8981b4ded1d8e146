/*
 * Answers the window server's question about this process's windows: a provider, registered once,
 * builds a new list from the shared application each time it is called. Each entry carries a
 * function that draws the window later, on demand.
 */
#include "platform/appkit/WindowServerWindows.h"

#include <atomic>
#include <mutex>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSScreen.h"
#include "platform/appkit/NSWindow.h"
#include "platform/coregraphics/CGWindowList.h"

namespace platform {
namespace {

std::atomic<OwnWindowRenderer> renderer{nullptr};

// The window server counts from the top-left corner of the first screen, AppKit from its bottom-left.
CGRect topLeftBounds(const CGRect& frame) {
  auto screens = NSScreen::screens();
  // On a first screen 1080 high, a window at y 100 and 200 high has its top edge at 300 and is
  // listed at 780.
  const CGFloat top = screens.empty() ? 0 : CGRectGetMaxY(screens.front()->frame());
  return CGRectMake(frame.origin.x, top - CGRectGetMaxY(frame), frame.size.width, frame.size.height);
}

std::vector<CGOwnWindow> ownWindows() {
  std::vector<CGOwnWindow> listed;
  for (const auto& window : NSApplication::shared().orderedWindows()) {
    // Weak, so that a list someone keeps does not hold a closed window; its image is then null.
    std::weak_ptr<NSWindow> weak = window;
    listed.push_back({window->title(), static_cast<std::int32_t>(window->level()), topLeftBounds(window->frame()),
                      true, [weak]() -> CGImageRef {
                        auto shown = weak.lock();
                        // Read at drawing time, so a renderer set after the listing still counts.
                        auto draw = renderer.load();
                        return shown && draw ? draw(*shown) : nullptr;
                      }});
  }
  return listed;
}

}  // namespace

void setOwnWindowRenderer(OwnWindowRenderer drawing) { renderer.store(drawing); }

void listOwnWindowsWithWindowServer() {
  static std::once_flag listed;
  std::call_once(listed, [] { CGSetOwnWindowsProvider(ownWindows); });
}

}  // namespace platform
