/*
 * Lists windows and composes screen images from two sources: a provider callback for this
 * process's windows and a property list for the other processes'. Both public calls turn each
 * source into `Listed` records, and `listing` joins these, cuts the list around the relative
 * window and applies the filters. The info call then copies out dictionaries, while the image call
 * draws the own windows from back to front. One mutex-guarded `WindowServer` holds the provider,
 * the cached file reading and the recorded image requests. Records point into the provider's
 * result, so that vector has to outlive them.
 */
#include "platform/coregraphics/CGWindowList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

#include "platform/coregraphics/CGBitmapContext.h"
#include "platform/foundation/PrivacyFacts.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

constexpr CGWindowID firstOtherWindowNumber = 1001;

// A window as the list gives it, with what the filters need beside it. The name is kept apart:
// whether others may see it is decided at each listing.
struct Listed {
  Value::Dict info;
  std::optional<std::string> name;
  CGWindowID number = 0;
  // Stays 0 when a file entry has no integer layer; the dictionary then has no layer key either.
  std::int64_t layer = 0;
  bool onscreen = false;
  // Null for another process's window, which is how drawing knows to skip it. Otherwise it points
  // into the vector the provider returned.
  const CGOwnWindow* own = nullptr;
};

// The other processes' windows; none when the file holds no array of dictionaries.
using OtherWindows = std::optional<std::vector<Listed>>;

// One state of the list file, told apart without reading it (a rewrite by rename changes the inode).
struct FileState {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;
  // The status-change time catches a same-size rewrite in place that sets the modification time
  // back.
  std::int64_t changed = 0;
  bool operator==(const FileState&) const = default;
};

// The mutex guards all the other fields. It is not recursive, so no code may call `ownWindows` or
// `otherWindows` while holding it.
struct WindowServer {
  std::mutex mutex;
  std::function<std::vector<CGOwnWindow>()> ownWindows;
  std::vector<CGRect> imageRequests;
  // The file as last read: the window server keeps its list rather than reading it at every call.
  std::optional<FileState> readState;
  // Shared and const, so a caller can go on using the list it got after another thread has
  // replaced it here.
  std::shared_ptr<const OtherWindows> readWindows;
};

WindowServer& windowServer() {
  static WindowServer server;
  return server;
}

std::vector<CGOwnWindow> ownWindows() {
  std::function<std::vector<CGOwnWindow>()> provider;
  {
    std::lock_guard lock(windowServer().mutex);
    // The provider is copied under the lock but run after its release, so it may itself call
    // functions here that take the mutex.
    provider = windowServer().ownWindows;
  }
  return provider ? provider() : std::vector<CGOwnWindow>{};
}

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
    // A missing or non-numeric key counts as 0, so a dictionary without "X" still gives a
    // rectangle at x = 0.
    return entry && entry->isNumber() ? entry->doubleValue() : 0.0;
  };
  return CGRectMake(number("X"), number("Y"), number("Width"), number("Height"));
}

// The owners' names of one reading, each read once.
class OwnerNames {
 public:
  const std::string& of(std::int64_t pid) {
    auto [entry, added] = names_.try_emplace(pid);
    // A name that cannot be read stays empty, and that empty result is kept too, so the process is
    // not looked up again.
    if (added) {
      std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
      std::getline(comm, entry->second);
    }
    return entry->second;
  }

 private:
  std::map<std::int64_t, std::string> names_;
};

Listed listedOwn(const CGOwnWindow& window, CGWindowID number, std::int32_t ownPid, const std::string& ownName) {
  // The title goes straight into the dictionary and `name` stays empty, so an own window's title
  // does not depend on the privacy grant.
  return {Value::Dict{{kCGWindowNumber, number},
                      {kCGWindowOwnerPID, ownPid},
                      {kCGWindowOwnerName, ownName},
                      {kCGWindowName, window.name},
                      {kCGWindowLayer, window.layer},
                      {kCGWindowBounds, boundsValue(window.bounds)},
                      {kCGWindowIsOnscreen, window.onscreen}},
          std::nullopt, number, window.layer, window.onscreen, &window};
}

Listed listedOther(const Value::Dict& entry, CGWindowID number, OwnerNames& names) {
  Listed listed;
  listed.number = number;
  listed.info[kCGWindowNumber] = number;
  auto found = [&](const char* key) -> const Value* {
    auto at = entry.find(key);
    return at == entry.end() ? nullptr : &at->second;
  };
  // Without an integer pid the entry is still listed, but with neither owner key.
  if (const Value* pid = found("pid"); pid && pid->integer()) {
    listed.info[kCGWindowOwnerPID] = *pid;
    listed.info[kCGWindowOwnerName] = names.of(*pid->integer());
  }
  if (const Value* layer = found("layer"); layer && layer->integer()) {
    listed.layer = *layer->integer();
    listed.info[kCGWindowLayer] = *layer;
  }
  if (const Value* name = found("name"); name && name->string()) listed.name = *name->string();
  if (auto bounds = boundsFrom(found("bounds"))) listed.info[kCGWindowBounds] = boundsValue(*bounds);
  const Value* onscreen = found("onscreen");
  listed.onscreen = onscreen && onscreen->boolean().value_or(false);
  listed.info[kCGWindowIsOnscreen] = listed.onscreen;
  return listed;
}

OtherWindows otherWindowsIn(const std::string& path) {
  auto file = PropertyList::readFile(path);
  if (!file || !file->array()) return std::nullopt;
  std::vector<Listed> windows;
  OwnerNames names;
  CGWindowID number = firstOtherWindowNumber;
  for (const Value& entry : *file->array()) {
    // One entry that is not a dictionary rejects the whole file, including the entries already
    // converted.
    if (!entry.dict()) return std::nullopt;
    // The number follows the entry's place in the file: the third entry gets 1003.
    windows.push_back(listedOther(*entry.dict(), number++, names));
  }
  return windows;
}

std::int64_t nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

// The other windows, read again only when the file has changed; no file, no windows.
std::shared_ptr<const OtherWindows> otherWindows() {
  const std::string path = Root::map(windowServerListPath);
  struct stat info {};
  // An engaged but empty list, unlike the `nullopt` of a malformed file, so own windows are still
  // listed when there is no file.
  if (::stat(path.c_str(), &info) != 0) return std::make_shared<const OtherWindows>(std::vector<Listed>{});
  const FileState state{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
  WindowServer& server = windowServer();
  {
    std::lock_guard lock(server.mutex);
    // An empty `readState` equals no state, so the first call always reads.
    if (server.readState == state) return server.readWindows;
  }
  // The file is read without the lock, so two threads may both read it. The state was taken before
  // reading: if the file changes in between, the next call's state differs and it is read again.
  auto read = std::make_shared<const OtherWindows>(otherWindowsIn(path));
  std::lock_guard lock(server.mutex);
  server.readState = state;
  server.readWindows = read;
  return read;
}

bool isListed(const Listed& window, CGWindowListOption option) {
  const bool onscreenOnly = option & (kCGWindowListOptionOnScreenOnly | kCGWindowListOptionOnScreenAboveWindow |
                                      kCGWindowListOptionOnScreenBelowWindow);
  const bool noDesktop = option & kCGWindowListExcludeDesktopElements;
  // The on-screen test also applies to the above and below options. A layer of -2147483628 is
  // dropped with the desktop elements, while layer 0 stays.
  return !(onscreenOnly && !window.onscreen) && !(noDesktop && window.layer <= kCGDesktopIconWindowLevel);
}

// Front to back, own windows first; none when the file holds no list. The windows point into
// `own` and `others`.
std::optional<std::vector<const Listed*>> listing(const std::vector<Listed>& own, const OtherWindows& others,
                                                  CGWindowListOption option, CGWindowID relativeTo) {
  if (!others) return std::nullopt;
  std::vector<const Listed*> windows;
  for (const auto& window : own) windows.push_back(&window);
  for (const auto& window : *others) windows.push_back(&window);
  // Searched before filtering, so an off-screen window can still mark the place. With windows 1,
  // 2, 1001 and 1002 and `relativeTo` 1001, "above" leaves 1 and 2, and "below" leaves 1002. Of
  // the three relative options, including wins over above, and above over below.
  auto relative = std::find_if(windows.begin(), windows.end(), [&](const Listed* w) { return w->number == relativeTo; });
  if (option & kCGWindowListOptionIncludingWindow) {
    if (relative == windows.end()) return std::vector<const Listed*>{};
    windows = {*relative};
  } else if (option & kCGWindowListOptionOnScreenAboveWindow) {
    // If the window was not found this erases an empty range, so the whole list goes on to the
    // filters.
    windows.erase(relative, windows.end());
  } else if (option & kCGWindowListOptionOnScreenBelowWindow) {
    // The `+ 1` drops the window itself too; the check is needed because stepping past `end()` is
    // undefined.
    if (relative != windows.end()) windows.erase(windows.begin(), relative + 1);
  }
  std::erase_if(windows, [&](const Listed* w) { return !isListed(*w, option); });
  return windows;
}

std::vector<Listed> listedOwnWindows(const std::vector<CGOwnWindow>& own) {
  const auto ownPid = static_cast<std::int32_t>(::getpid());
  // `of` returns a reference into the temporary `OwnerNames`, so the name must be copied here; a
  // reference would dangle after this statement.
  const std::string ownName = OwnerNames().of(ownPid);
  std::vector<Listed> listed;
  CGWindowID number = 1;
  for (const auto& window : own) listed.push_back(listedOwn(window, number++, ownPid, ownName));
  return listed;
}

}  // namespace

void CGSetOwnWindowsProvider(std::function<std::vector<CGOwnWindow>()> provider) {
  std::lock_guard lock(windowServer().mutex);
  windowServer().ownWindows = std::move(provider);
}

std::optional<Value::Array> CGWindowListCopyWindowInfo(CGWindowListOption option, CGWindowID relativeToWindow) {
  const std::vector<CGOwnWindow> own = ownWindows();
  const std::vector<Listed> ownListed = listedOwnWindows(own);
  // Held until the end of the call, because the pointers in `windows` lead into this list.
  const auto others = otherWindows();
  auto windows = listing(ownListed, *others, option, relativeToWindow);
  if (!windows) return std::nullopt;
  const bool namesVisible = isPrivacyServiceGranted(kTCCServiceScreenCapture);
  Value::Array list;
  list.reserve(windows->size());
  for (const Listed* window : *windows) {
    // Copied because the record may belong to the shared cached list, which must not take on a
    // title that depends on the current grant.
    Value::Dict info = window->info;
    if (window->name && namesVisible) info[kCGWindowName] = *window->name;
    list.emplace_back(std::move(info));
  }
  return list;
}

CGImageRef CGWindowListCreateImage(CGRect screenBounds, CGWindowListOption listOption, CGWindowID windowID,
                                   CGWindowImageOption) {
  {
    // Recorded before any early return, so requests that yield no image count too. The block ends
    // the lock before `ownWindows` takes the same mutex.
    std::lock_guard lock(windowServer().mutex);
    windowServer().imageRequests.push_back(screenBounds);
  }
  listPrivacyClientAsAsking(kTCCServiceScreenCapture);
  const std::vector<CGOwnWindow> own = ownWindows();
  const std::vector<Listed> ownListed = listedOwnWindows(own);
  const auto others = otherWindows();
  auto windows = listing(ownListed, *others, listOption, windowID);
  if (!windows || CGRectIsEmpty(screenBounds)) return nullptr;
  // Turns a negative width or height into a positive one with the origin moved to match, as the
  // offsets below assume.
  screenBounds = CGRectStandardize(screenBounds);
  if (!std::isfinite(screenBounds.origin.x) || !std::isfinite(screenBounds.origin.y)) return nullptr;
  auto context = CGBitmapContext::covering(screenBounds.size.width, screenBounds.size.height);
  if (!context) return nullptr;
  // Back to front, each own window at its place; the context's origin is its bottom-left corner.
  for (auto window = windows->rbegin(); window != windows->rend(); ++window) {
    const CGOwnWindow* drawn = (*window)->own;
    if (!drawn || !drawn->image || !CGRectIntersectsRect(drawn->bounds, screenBounds)) continue;
    const CGRect bounds = drawn->bounds;
    const CGFloat x = bounds.origin.x - screenBounds.origin.x;
    // Flips from top-left to bottom-left origin. For a 400 by 300 screen rectangle at (100, 50)
    // and a 200 by 100 window at (120, 80), x is 20 and y is 300 - 30 - 100 = 170.
    const CGFloat y = screenBounds.size.height - (bounds.origin.y - screenBounds.origin.y) - bounds.size.height;
    // Contents are requested just for windows that meet the rectangle; a null image leaves that
    // window undrawn.
    if (auto image = drawn->image()) context->drawImage(CGRectMake(x, y, bounds.size.width, bounds.size.height), image);
  }
  return CGBitmapContext::imageByConsuming(std::move(context));
}

std::vector<CGRect> CGWindowListImageRequests() {
  std::lock_guard lock(windowServer().mutex);
  return windowServer().imageRequests;
}

}  // namespace platform
