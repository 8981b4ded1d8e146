/*
 * Keeps one process-wide list of screens behind a mutex, starting with the built-in layout.
 * Readers copy the list under the lock and go through the copy afterwards, while ScopedScreens
 * swaps in another list and later puts the old one back.
 */
#include "platform/appkit/NSScreen.h"

#include <mutex>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSMenu.h"
#include "platform/appkit/NSWindow.h"

namespace platform {
namespace {

std::vector<NSScreen::Ref> makeScreens(const std::vector<ScreenDescription>& layout) {
  std::vector<NSScreen::Ref> screens;
  for (const auto& description : layout) screens.push_back(std::make_shared<NSScreen>(description));
  return screens;
}

struct Layout {
  std::mutex mutex;
  std::vector<NSScreen::Ref> screens = makeScreens(builtInDisplayLayout());
};

Layout& layout() {
  // Never deleted, so screens can still be asked for while static objects are destroyed at exit.
  static auto* current = new Layout();
  return *current;
}

std::vector<NSScreen::Ref> replaceScreens(std::vector<NSScreen::Ref> screens) {
  std::lock_guard lock(layout().mutex);
  std::swap(layout().screens, screens);
  // After the swap this is the replaced list, so the same screen objects come back when a scope
  // ends.
  return screens;
}

}  // namespace

Value::Dict NSScreen::deviceDescription() const {
  Value number = description_.screenNumber.value_or(Value(description_.displayID));
  if (number.isNull()) return {};
  return {{"NSScreenNumber", number}};
}

int CGDisplayIsBuiltin(CGDirectDisplayID display) {
  for (const auto& screen : NSScreen::screens())
    if (screen->displayID() == display) return screen->isBuiltin() ? 1 : 0;
  return 0;
}

std::vector<ScreenDescription> builtInDisplayLayout() {
  ScreenDescription builtIn;
  builtIn.frame = CGRectMake(0, 0, 1440, 900);
  // The origin is at the bottom, so a smaller height leaves out the top strip: 900 less the
  // 24-point menu bar is 876.
  builtIn.visibleFrame = CGRectMake(0, 0, 1440, 900 - systemMenuBarHeight);
  return {builtIn};
}

std::vector<NSScreen::Ref> NSScreen::screens() {
  std::lock_guard lock(layout().mutex);
  return layout().screens;
}

NSScreen::Ref NSScreen::mainScreen() {
  if (auto application = NSApp())
    if (auto key = application->keyWindow()) return key->screen();
  auto all = screens();
  return all.empty() ? nullptr : all.front();
}

ScopedScreens::ScopedScreens(std::vector<ScreenDescription> layout)
    : previous_(replaceScreens(makeScreens(layout))) {}

// Nested scopes must end in reverse order, since each puts back the list it found.
ScopedScreens::~ScopedScreens() { replaceScreens(std::move(previous_)); }

}  // namespace platform
