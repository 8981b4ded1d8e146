/*
 * Finds, inspects and launches other applications through the workspace. Lookups by identifier go
 * through AppUrl, which from macOS 12 lets preferredCopy choose among the installed copies by the
 * version read from each. Launching by identifier does not use AppUrl but takes the workspace's
 * own choice. The launch functions differ in where they call back: on the calling thread, the main
 * queue or the workspace's queue.
 */
#include "Sources/QVKit/Applications.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/appkit/NSRunningApplication.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/ProcessInfo.h"

namespace QVKit {
namespace {

constexpr const char* buildProductMarker = "/Library/Developer/Xcode/";

// The marker may stand anywhere in the path, since such folders usually lie below a home
// directory.
bool isBuildProduct(const platform::URL& url) { return url.path().find(buildProductMarker) != std::string::npos; }

bool systemIsAtLeast(int major) {
  return platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({major, 0, 0});
}

// The cast is needed because isdigit is undefined for negative values, which a plain char can hold
// in non-ASCII text.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Below, at or above 0 as `a` orders before, with or after `b`, comparing runs of digits as
// numbers (leading zeros do not count: "1.10" after "1.9", "1.01" with "1.1") and everything
// else character by character.
int numericCompare(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t endA = i, endB = j;
      while (endA < a.size() && isDigit(a[endA])) ++endA;
      while (endB < b.size() && isDigit(b[endB])) ++endB;
      // The views cover just the digits of each run. Stripping zeros stops at one digit, so "00"
      // becomes "0" and not an empty run.
      std::string_view runA(a.data() + i, endA - i), runB(b.data() + j, endB - j);
      while (runA.size() > 1 && runA.front() == '0') runA.remove_prefix(1);
      while (runB.size() > 1 && runB.front() == '0') runB.remove_prefix(1);
      // Without leading zeros the longer run is the larger number: "10" beats "9" by length.
      // Nothing is converted to an integer, so long runs cannot overflow.
      if (runA.size() != runB.size()) return runA.size() < runB.size() ? -1 : 1;
      // At equal length, text order is number order.
      if (int order = runA.compare(runB)) return order < 0 ? -1 : 1;
      // Both indices jump past their whole runs, which can differ in length: "01" and "1" are
      // equal but advance by two and by one.
      i = endA, j = endB;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
    ++i, ++j;
  }
  // One text is a prefix of the other in value, and the longer one orders higher: "1.2.0" comes
  // above "1.2".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::string versionOf(const platform::URL& url) { return AppVersion(url).value_or("0"); }

// Filters, sorts and then chooses by place, so a copy under "/Applications" wins over a newer one
// elsewhere: with 2.0 in a downloads folder and 1.9 in "/Applications", the result is 1.9.
std::optional<platform::URL> preferredCopy(std::vector<platform::URL> copies) {
  std::erase_if(copies, isBuildProduct);
  std::vector<std::pair<std::string, platform::URL>> versioned;
  // Each version is read once here, not at every comparison of the sort. std::move is only a cast,
  // so versionOf still sees the intact URL whichever argument is evaluated first.
  for (auto& copy : copies) versioned.emplace_back(versionOf(copy), std::move(copy));
  // Descending order; the stable sort keeps the workspace's order among equal versions.
  std::stable_sort(versioned.begin(), versioned.end(),
                   [](const auto& a, const auto& b) { return numericCompare(a.first, b.first) > 0; });
  if (versioned.empty()) return std::nullopt;
  for (const auto& [version, copy] : versioned)
    if (copy.path().starts_with("/Applications")) return copy;
  return versioned.front().second;
}

bool isRunningWithName(const std::string& name) {
  for (const auto& application : platform::NSWorkspace::shared().runningApplications())
    if (application->localizedName() == name) return true;
  return false;
}

}  // namespace

std::optional<platform::URL> AppUrl(const std::string& bundleId) {
  auto& workspace = platform::NSWorkspace::shared();
  if (systemIsAtLeast(12)) return preferredCopy(workspace.URLsForApplicationsWithBundleIdentifier(bundleId));
  auto url = workspace.URLForApplicationWithBundleIdentifier(bundleId);
  // With one copy on offer there is no second choice, so a build product means none.
  if (!url || isBuildProduct(*url)) return std::nullopt;
  return url;
}

bool AppIsInstalled(const std::string& bundleId) {
  auto url = AppUrl(bundleId);
  // The workspace may still know an application whose files are gone, hence the check on disk.
  return url && platform::FileManager::defaultManager().fileExists(url->path());
}

std::optional<std::string> AppInfoValue(const std::string& key, const platform::URL& appUrl) {
  auto bundle = platform::Bundle::atPath(appUrl.path());
  if (!bundle) return std::nullopt;
  auto value = bundle->infoDictionary().find(key);
  // The end test must come first, as the second test dereferences the iterator.
  if (value == bundle->infoDictionary().end() || !value->second.string()) return std::nullopt;
  return *value->second.string();
}

std::optional<std::string> AppInfoValue(const std::string& key, const std::string& bundleId) {
  auto url = AppUrl(bundleId);
  if (!url) return std::nullopt;
  return AppInfoValue(key, *url);
}

std::optional<std::string> AppVersion(const std::string& bundleId) {
  return AppInfoValue("CFBundleShortVersionString", bundleId);
}

std::optional<std::string> AppVersion(const platform::URL& url) {
  return AppInfoValue("CFBundleShortVersionString", url);
}

bool AppIsRunning(const std::string& bundleId) {
  return !platform::NSRunningApplication::runningApplicationsWithBundleIdentifier(bundleId).empty();
}

void RunAppWithName(const std::string& name, double delay, std::function<void()> success) {
  // The launch is attempted only if no running application has the name. The name must equal the
  // localized one exactly, so it can depend on the user's language.
  if (!isRunningWithName(name) && !platform::NSWorkspace::shared().launchApplication(name)) return;
  if (!success) return;
  // The delay also applies when the application was running already. At 0 or below, success runs
  // before this function returns.
  if (delay > 0) {
    platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(delay), std::move(success));
  } else {
    success();
  }
}

void RunAppWithBundleID(const std::string& bundleId, const std::optional<std::vector<std::string>>& arguments,
                        bool activates, std::function<void(bool)> completion) {
  // Holds completion by reference, so it serves only the answers given during this call; the
  // asynchronous handler below takes completion over instead.
  auto report = [&completion](bool launched) {
    if (completion) completion(launched);
  };
  // For a running application neither the arguments nor activates have an effect.
  if (AppIsRunning(bundleId)) return report(true);
  auto& workspace = platform::NSWorkspace::shared();
  if (!systemIsAtLeast(11)) {
    return report(workspace.launchAppWithBundleIdentifier(
        bundleId, activates ? platform::NSWorkspaceLaunchDefault : platform::NSWorkspaceLaunchWithoutActivation));
  }
  auto url = workspace.URLForApplicationWithBundleIdentifier(bundleId);
  if (!url) return report(false);
  platform::NSWorkspaceOpenConfiguration configuration;
  configuration.activates = activates;
  configuration.arguments = arguments.value_or(std::vector<std::string>{});
  workspace.openApplicationAtURL(
      *url, configuration,
      [completion = std::move(completion)](platform::NSRunningApplication::Ref application,
                                           std::optional<std::string> error) {
        if (!completion) return;
        const bool launched = application && !error;
        // The answer is computed before the hop, so the queued block carries only a bool and a
        // copy of the completion.
        platform::DispatchQueue::main()->async([completion, launched] { completion(launched); });
      });
}

void RunAppAtPath(const std::string& path, std::function<void(bool)> completion) {
  platform::NSWorkspace::shared().openApplicationAtURL(
      platform::URL::fileURLWithPath(path), platform::NSWorkspaceOpenConfiguration{},
      [completion = std::move(completion)](platform::NSRunningApplication::Ref application,
                                           std::optional<std::string> error) {
        // There is no hop to the main queue here, unlike in RunAppWithBundleID, so a completion
        // that touches the user interface has to switch queues itself.
        if (completion) completion(application && !error);
      });
}

}  // namespace QVKit
