#pragma once
// A stand-in for the host application's "QVCategoryKit_QVShortcutView.bundle": the module's texts
// (from its source) and the recorder's four icons (an end-editing check and a delete cross, white
// and black), 24 × 30 pixels each, drawn here.

#include <string>

namespace testsupport {

// Writes "<hostFolder>/QVCategoryKit_QVShortcutView.bundle"; false when a file cannot be written.
bool writeShortcutStandInBundle(const std::string& hostFolder, const std::string& stringsFile);

}  // namespace testsupport
