#pragma once
// The part every stand-in for a module's resource bundle shares: the bundle folder
// "<hostFolder>/QVCategoryKit_<module>.bundle" with the module's English texts copied in from its
// source. Each stand-in adds its own artwork.

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

// The bundle folder; nothing when it cannot be made or the texts cannot be copied.
std::optional<std::filesystem::path> writeStandInBundleTexts(const std::string& hostFolder, const std::string& module,
                                                             const std::string& stringsFile);

}  // namespace testsupport
