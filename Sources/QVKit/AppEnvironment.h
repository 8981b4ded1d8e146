#pragma once
// Through which channel the running application was signed and distributed, read once per
// process from the signing authorities that "/usr/bin/codesign -dv --verbose=4" prints for the
// main bundle.

#include <optional>
#include <string>
#include <string_view>

namespace QVKit {

enum class AppEnvironment { appStore, testFlight, developerID, adHoc, development, other };

// "App store", "TestFlight", "Developer ID", "Ad Hoc", "Development", "Other".
std::string_view rawValue(AppEnvironment environment);
// Exact, case-sensitive match of a raw value only.
std::optional<AppEnvironment> appEnvironmentFromRaw(std::string_view raw);

// The channel named by the "Authority" lines of a codesign report: each line's value (the text
// after its last "=") is tested against the channels in order (equal to "Apple Mac OS
// Application Signing", equal to "TestFlight Beta Distribution", beginning with "Developer ID
// Application", "Apple Distribution" or "Apple Development"); the last line that matches wins,
// so the intermediate and root authorities after the leaf change nothing. No match: other.
AppEnvironment environmentOfAuthorities(std::string_view report);

// Runs the signing tool on the bundle, directly (no shell), reads all it prints to its end and
// logs the outcome. Every failure (no tool, a failed run, no authority) is other.
AppEnvironment codeSigningEnvironment(const std::string& bundlePath);

// The main bundle's channel, worked out on the first read (concurrent first readers wait for
// the one run of the tool) and kept.
AppEnvironment AppRunningEnvironment();
// A development or TestFlight build.
bool IsTesting();

}  // namespace QVKit
