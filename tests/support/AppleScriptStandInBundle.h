#pragma once
// A stand-in for the host application's "QVCategoryKit_QVAppleScript.bundle": the module's texts,
// from its source.

#include <string>

namespace testsupport {

// Writes "<hostFolder>/QVCategoryKit_QVAppleScript.bundle/en.lproj/Localizable.strings" from
// `stringsFile`; false when it cannot be written.
bool writeAppleScriptStandInBundle(const std::string& hostFolder, const std::string& stringsFile);

}  // namespace testsupport
