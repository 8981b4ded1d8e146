#pragma once
// A stand-in for the host application's "QVCategoryKit_QVPermissionManager.bundle": the module's
// texts (from its source) and the four images of the onboarding window (the three permission icons
// and the Finder button's magnifier), 40 × 40 pixels each, drawn here.

#include <string>

namespace testsupport {

// The module's texts in the source tree below `sourceDir`.
std::string permissionStringsFile(const std::string& sourceDir);
// Writes "<hostFolder>/QVCategoryKit_QVPermissionManager.bundle"; false when a file cannot be written.
bool writePermissionStandInBundle(const std::string& hostFolder, const std::string& stringsFile);
// The same beside the running program, where the module looks when there is no main bundle
// holding it (the gallery and the benchmarks); written once per process.
bool providePermissionStandInBundleBesideProgram(const std::string& stringsFile);

}  // namespace testsupport
