#include "tests/support/AppleScriptStandInBundle.h"

#include <filesystem>

namespace testsupport {

bool writeAppleScriptStandInBundle(const std::string& hostFolder, const std::string& stringsFile) {
  const auto folder = std::filesystem::path(hostFolder) / "QVCategoryKit_QVAppleScript.bundle" / "en.lproj";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  std::filesystem::copy_file(stringsFile, folder / "Localizable.strings",
                             std::filesystem::copy_options::overwrite_existing, error);
  return !error;
}

}  // namespace testsupport
