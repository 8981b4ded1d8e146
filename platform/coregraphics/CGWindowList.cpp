#include "platform/coregraphics/CGWindowList.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/coregraphics/CGBitmapContext.h"
#include "platform/foundation/PrivacyFacts.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

constexpr CGWindowID firstOtherWindowNumber = 1001;

struct WindowServer {
  std::mutex mutex;
  std::function<std::vector<CGOwnWindow>()> ownWindows;
  std::vector<CGRect> imageRequests;
};

WindowServer& windowServer() {
  static WindowServer server;
  return server;
}

std::vector<CGOwnWindow> ownWindows() {
  std::function<std::vector<CGOwnWindow>()> provider;
  {
    std::lock_guard lock(windowServer().mutex);
    provider = windowServer().ownWindows;
  }
  return provider ? provider() : std::vector<CGOwnWindow>{};
}

// A window as the list gives it, with what the filters need beside it.
struct Listed {
  Value::Dict info;
  CGWindowID number = 0;
  std::int64_t layer = 0;
  bool onscreen = false;
  const CGOwnWindow* own = nullptr;
};

Value boundsValue(const CGRect& bounds) {
  return Value::Dict{{"X", bounds.origin.x},
                     {"Y", bounds.origin.y},
                     {"Width", bounds.size.width},
                     {"Height", bounds.size.height}};
}

std::optional<CGRect> boundsFrom(const Value* value) {
  if (!value || !value->dict()) return std::nullopt;
  auto number = [&](const char* key) {
    const Value* entry = value->find(key);
    return entry && entry->isNumber() ? entry->doubleValue() : 0.0;
  };
  return CGRectMake(number("X"), number("Y"), number("Width"), number("Height"));
}

// The owners' names of one listing, each read once.
class OwnerNames {
 public:
  const std::string& of(std::int64_t pid) {
    auto [entry, added] = names_.try_emplace(pid);
    if (added) {
      std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
      std::getline(comm, entry->second);
    }
    return entry->second;
  }

 private:
  std::map<std::int64_t, std::string> names_;
};

Listed listedOwn(const CGOwnWindow& window, CGWindowID number, std::int32_t ownPid, OwnerNames& names) {
  Listed listed{Value::Dict{{kCGWindowNumber, number},
                            {kCGWindowOwnerPID, ownPid},
                            {kCGWindowOwnerName, names.of(ownPid)},
                            {kCGWindowName, window.name},
                            {kCGWindowLayer, window.layer},
                            {kCGWindowBounds, boundsValue(window.bounds)},
                            {kCGWindowIsOnscreen, window.onscreen}},
                number, window.layer, window.onscreen, &window};
  return listed;
}

Listed listedOther(const Value::Dict& entry, CGWindowID number, bool namesVisible, OwnerNames& names) {
  Listed listed;
  listed.number = number;
  listed.info[kCGWindowNumber] = number;
  auto found = [&](const char* key) -> const Value* {
    auto at = entry.find(key);
    return at == entry.end() ? nullptr : &at->second;
  };
  if (const Value* pid = found("pid"); pid && pid->integer()) {
    listed.info[kCGWindowOwnerPID] = *pid;
    listed.info[kCGWindowOwnerName] = names.of(*pid->integer());
  }
  if (const Value* layer = found("layer"); layer && layer->integer()) {
    listed.layer = *layer->integer();
    listed.info[kCGWindowLayer] = *layer;
  }
  if (const Value* name = found("name"); name && name->string() && namesVisible) listed.info[kCGWindowName] = *name;
  if (auto bounds = boundsFrom(found("bounds"))) listed.info[kCGWindowBounds] = boundsValue(*bounds);
  const Value* onscreen = found("onscreen");
  listed.onscreen = onscreen && onscreen->boolean().value_or(false);
  listed.info[kCGWindowIsOnscreen] = listed.onscreen;
  return listed;
}

// Every window, front to back; none when the file is there but no array of dictionaries.
std::optional<std::vector<Listed>> allWindows(const std::vector<CGOwnWindow>& own) {
  std::vector<Listed> windows;
  const auto ownPid = static_cast<std::int32_t>(::getpid());
  OwnerNames names;
  CGWindowID number = 1;
  for (const auto& window : own) windows.push_back(listedOwn(window, number++, ownPid, names));
  const std::string path = Root::map(windowServerListPath);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return windows;
  auto file = PropertyList::readFile(path);
  if (!file || !file->array()) return std::nullopt;
  const bool namesVisible = isPrivacyServiceGranted(kTCCServiceScreenCapture);
  number = firstOtherWindowNumber;
  for (const Value& entry : *file->array()) {
    if (!entry.dict()) return std::nullopt;
    windows.push_back(listedOther(*entry.dict(), number++, namesVisible, names));
  }
  return windows;
}

std::vector<Listed> filtered(std::vector<Listed> windows, CGWindowListOption option, CGWindowID relativeTo) {
  auto relative = std::find_if(windows.begin(), windows.end(), [&](const Listed& w) { return w.number == relativeTo; });
  if (option & kCGWindowListOptionIncludingWindow) {
    if (relative == windows.end()) return {};
    windows = {*relative};
  } else if (option & kCGWindowListOptionOnScreenAboveWindow) {
    if (relative != windows.end()) windows.erase(relative, windows.end());
  } else if (option & kCGWindowListOptionOnScreenBelowWindow) {
    if (relative != windows.end()) windows.erase(windows.begin(), relative + 1);
  }
  const bool onscreenOnly = option & (kCGWindowListOptionOnScreenOnly | kCGWindowListOptionOnScreenAboveWindow |
                                      kCGWindowListOptionOnScreenBelowWindow);
  const bool noDesktop = option & kCGWindowListExcludeDesktopElements;
  std::erase_if(windows, [&](const Listed& w) {
    return (onscreenOnly && !w.onscreen) || (noDesktop && w.layer <= kCGDesktopIconWindowLevel);
  });
  return windows;
}

}  // namespace

void CGSetOwnWindowsProvider(std::function<std::vector<CGOwnWindow>()> provider) {
  std::lock_guard lock(windowServer().mutex);
  windowServer().ownWindows = std::move(provider);
}

std::optional<Value::Array> CGWindowListCopyWindowInfo(CGWindowListOption option, CGWindowID relativeToWindow) {
  const std::vector<CGOwnWindow> own = ownWindows();
  auto windows = allWindows(own);
  if (!windows) return std::nullopt;
  Value::Array list;
  for (auto& window : filtered(std::move(*windows), option, relativeToWindow)) list.emplace_back(std::move(window.info));
  return list;
}

CGImageRef CGWindowListCreateImage(CGRect screenBounds, CGWindowListOption listOption, CGWindowID windowID,
                                   CGWindowImageOption) {
  {
    std::lock_guard lock(windowServer().mutex);
    windowServer().imageRequests.push_back(screenBounds);
  }
  listPrivacyClientAsAsking(kTCCServiceScreenCapture);
  const std::vector<CGOwnWindow> own = ownWindows();
  auto windows = allWindows(own);
  constexpr CGFloat largest = 32767;
  if (!windows || CGRectIsEmpty(screenBounds) || screenBounds.size.width > largest || screenBounds.size.height > largest)
    return nullptr;
  auto context = CGBitmapContext::create(static_cast<int>(std::ceil(screenBounds.size.width)),
                                         static_cast<int>(std::ceil(screenBounds.size.height)));
  const std::vector<Listed> shown = filtered(std::move(*windows), listOption, windowID);
  // Back to front, each own window at its place; the context's origin is its bottom-left corner.
  for (auto window = shown.rbegin(); window != shown.rend(); ++window) {
    if (!window->own || !window->own->image) continue;
    const CGRect bounds = window->own->bounds;
    if (!CGRectIntersectsRect(bounds, screenBounds)) continue;
    const CGFloat x = bounds.origin.x - screenBounds.origin.x;
    const CGFloat y = screenBounds.size.height - (bounds.origin.y - screenBounds.origin.y) - bounds.size.height;
    if (auto image = window->own->image()) context->drawImage(CGRectMake(x, y, bounds.size.width, bounds.size.height), image);
  }
  return CGBitmapContext::imageByConsuming(std::move(context));
}

std::vector<CGRect> CGWindowListImageRequests() {
  std::lock_guard lock(windowServer().mutex);
  return windowServer().imageRequests;
}

}  // namespace platform
