#pragma once
// Installing a throwaway authority's certificate into one of the simulated Mac's anchor folders
// (code-signing or TLS) of the current root.

#include <string>
#include <string_view>

namespace testsupport {

// Copies the PEM file at `certificateHostPath` into `anchorsMacFolder`, named after `owner` (the
// folder the authority was made in) so that several authorities can be anchors at once.
void installAnchor(const std::string& certificateHostPath, std::string_view anchorsMacFolder, const std::string& owner);

}  // namespace testsupport
