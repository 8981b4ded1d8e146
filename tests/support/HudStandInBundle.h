#pragma once
// A stand-in for the host application's "QVCategoryKit_QVHud.bundle": the four status marks
// (a check for success, a cross for error, white and black), 80 × 80 pixels each, drawn here.

#include <string>

namespace testsupport {

// Writes "<hostFolder>/QVCategoryKit_QVHud.bundle" with "success_white@2x.png",
// "success_black@2x.png", "error_white@2x.png" and "error_black@2x.png"; false when a file cannot
// be written.
bool writeHudStandInBundle(const std::string& hostFolder);
// The same beside the running program, where the module looks when there is no main bundle
// holding it (programs such as the gallery and the benchmarks); written once per process.
bool provideHudStandInBundleBesideProgram();

}  // namespace testsupport
