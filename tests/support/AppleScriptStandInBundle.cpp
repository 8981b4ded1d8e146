/*
 * Passes the module's fixed name to the shared bundle writer and reduces its result to success or
 * failure.
 */
#include "tests/support/AppleScriptStandInBundle.h"

#include "tests/support/StandInBundle.h"

namespace testsupport {

bool writeAppleScriptStandInBundle(const std::string& hostFolder, const std::string& stringsFile) {
  return writeStandInBundleTexts(hostFolder, "QVAppleScript", stringsFile).has_value();
}

}  // namespace testsupport
