#pragma once
// What the module reads of the application and the system: its texts (keys of the module's
// resource bundle "QVCategoryKit_QVUpdateManager"), the application's name and version, the
// system's version, the present moment, and how versions order.

#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace QVUpdateManager {

// The translation of `key` in the module's bundle; the key itself when it has none.
std::string localized(const std::string& key);
// The application's name, computed once: "CFBundleDisplayName", then "CFBundleName", each from
// the localised information dictionary first; the empty text when none is a text.
const std::string& appName();
// "CFBundleShortVersionString" of the main bundle, when it is a text.
std::optional<std::string> runningVersion();
// The main bundle's identifier.
std::optional<std::string> applicationIdentifier();
// "15.0.0": the running system's major, minor and patch numbers.
std::string systemVersionText();
// Whether a date has come: it is not later than now on the simulated Mac's wall clock.
bool hasPassed(platform::Date date);
// Whether `version` orders after `other` as version texts do (1.10 after 1.9).
bool isNewer(const std::string& version, const std::string& other);

}  // namespace QVUpdateManager
