/*
 * Makes the bundle's en.lproj folder and copies the texts in as Localizable.strings. Both steps
 * report through an error_code, so a failure gives nullopt and not an exception, and a repeated
 * call replaces the earlier texts.
 */
#include "tests/support/StandInBundle.h"

namespace testsupport {

std::optional<std::filesystem::path> writeStandInBundleTexts(const std::string& hostFolder, const std::string& module,
                                                             const std::string& stringsFile) {
  const auto bundle = std::filesystem::path(hostFolder) / ("QVCategoryKit_" + module + ".bundle");
  std::error_code error;
  std::filesystem::create_directories(bundle / "en.lproj", error);
  if (error) return std::nullopt;
  std::filesystem::copy_file(stringsFile, bundle / "en.lproj" / "Localizable.strings",
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error) return std::nullopt;
  return bundle;
}

}  // namespace testsupport
