#pragma once
// Other installed applications: where one is, what its Info.plist says, whether it runs, and
// launching it by name, bundle identifier or path. The lookup prefers the copy a user would mean:
// never a build product of the developer tools, the newest version, and of those one under
// "/Applications".

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"

namespace QVKit {

// The installed application's location; none when there is no copy that is not a build product
// (a path holding "/Library/Developer/Xcode/"). From macOS 12 the workspace's copies are ordered
// by "CFBundleShortVersionString" ("0" when missing), highest first with digit runs compared as
// numbers ("1.10" above "1.9"), keeping the workspace's order among equals; the first under
// "/Applications" wins, else the first. Before macOS 12 it is the workspace's one copy.
std::optional<platform::URL> AppUrl(const std::string& bundleId);
// AppUrl finds one and something exists at its path.
bool AppIsInstalled(const std::string& bundleId);
// The Info.plist value of the key when it is text; none when the bundle cannot be opened, has no
// Info.plist, lacks the key or holds another type there.
std::optional<std::string> AppInfoValue(const std::string& key, const platform::URL& appUrl);
std::optional<std::string> AppInfoValue(const std::string& key, const std::string& bundleId);
// "CFBundleShortVersionString".
std::optional<std::string> AppVersion(const std::string& bundleId);
std::optional<std::string> AppVersion(const platform::URL& url);
// At least one running application has the identifier.
bool AppIsRunning(const std::string& bundleId);

// Makes sure the application whose localized name is `name` runs (launching it by that name if
// none does), then calls `success`: on the main queue `delay` seconds later when `delay` is above
// 0, else at once on this thread. A refused launch calls nothing.
void RunAppWithName(const std::string& name, double delay, std::function<void()> success);
// A running application: completion(true) at once, nothing launched. Otherwise, from macOS 11,
// the workspace's preferred copy (build products included) is opened with `activates` and the
// arguments, and the completion runs on the main queue with whether an application came back
// without error (false at once when there is no copy). Before macOS 11 it is launched with
// NSWorkspaceLaunchDefault or, without activation, NSWorkspaceLaunchWithoutActivation (the
// arguments are not passed), and the completion gets the answer at once.
void RunAppWithBundleID(const std::string& bundleId, const std::optional<std::vector<std::string>>& arguments,
                        bool activates, std::function<void(bool)> completion);
// Opens the application at the path with the default configuration; the completion runs on the
// workspace's queue (not the main queue) with whether an application came back without error.
void RunAppAtPath(const std::string& path, std::function<void(bool)> completion);

}  // namespace QVKit
