/*
 * Writes a property list whose one key is ProductVersion; the version goes in unescaped, so it
 * must hold no markup.
 */
#include "tests/support/SystemVersion.h"

#include "platform/foundation/Facts.h"

namespace testsupport {

void useSystemVersion(const TemporaryRoot& root, const std::string& productVersion) {
  root.writeFile(platform::Facts::SystemVersionPlist,
                 "<plist><dict><key>ProductVersion</key><string>" + productVersion + "</string></dict></plist>");
}

}  // namespace testsupport
