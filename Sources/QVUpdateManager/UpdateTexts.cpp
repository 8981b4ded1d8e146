/*
 * Supplies the facts and comparisons the update checks rest on: translated texts, the running
 * application's name, version and identifier, the system version, and the tests for dates and
 * versions. Values the main bundle lacks come back as none, which the policy rules handle.
 */
#include "Sources/QVUpdateManager/UpdateTexts.h"


#include "platform/dispatch/Clock.h"
#include "platform/foundation/ApplicationName.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ModuleBundle.h"
#include "platform/foundation/NumericSearch.h"
#include "platform/foundation/ProcessInfo.h"

namespace QVUpdateManager {
namespace {

// A named array because a string literal cannot be a template argument.
constexpr char moduleName[] = "QVUpdateManager";

const platform::Bundle& moduleBundle() {
  return platform::ModuleBundle::ofModule<moduleName>();
}

std::optional<std::string> textIn(const platform::Value::Dict& dictionary, const std::string& key) {
  auto found = dictionary.find(key);
  // A value of another type counts as missing.
  if (found == dictionary.end() || !found->second.string()) return std::nullopt;
  return *found->second.string();
}

}  // namespace

std::string localized(const std::string& key) { return platform::ModuleBundle::localizedString(moduleBundle(), key); }

const std::string& appName() {
  // Looked up once and kept for the life of the process, so the returned reference stays valid.
  static const std::string name = platform::mainBundleDisplayName();
  return name;
}

std::optional<std::string> runningVersion() {
  auto main = platform::Bundle::main();
  // Without a running version the policy's minimum-version rule is skipped.
  if (!main) return std::nullopt;
  return textIn(main->infoDictionary(), "CFBundleShortVersionString");
}

std::optional<std::string> applicationIdentifier() {
  auto main = platform::Bundle::main();
  if (!main) return std::nullopt;
  return main->bundleIdentifier();
}

std::string systemVersionText() {
  auto version = platform::ProcessInfo::processInfo().operatingSystemVersion();
  // Three parts in each case, such as "14.5.0".
  return std::to_string(version.majorVersion) + "." + std::to_string(version.minorVersion) + "." +
         std::to_string(version.patchVersion);
}

bool hasPassed(platform::Date date) {
  // The moment itself counts as passed: an expiry of "2030-03-01" takes effect as that day begins
  // in Asia/Shanghai, not when it ends.
  return date <= platform::Date::fromUnixTime(platform::Clock::shared()->wallTime());
}

bool isNewer(const std::string& version, const std::string& other) {
  // Digits compare as numbers, so "1.10" is newer than "1.9", which a plain text comparison would
  // reverse. Equal versions are not newer.
  return platform::compareNumerically(version, other) == std::strong_ordering::greater;
}

}  // namespace QVUpdateManager
