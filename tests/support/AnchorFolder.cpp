/*
 * Copies a certificate into a folder of the current root, creating the folder if needed and
 * replacing what the same owner put there before.
 */
#include "tests/support/AnchorFolder.h"

#include <filesystem>
#include <functional>

#include "platform/foundation/Root.h"

namespace testsupport {

void installAnchor(const std::string& certificateHostPath, std::string_view anchorsMacFolder, const std::string& owner) {
  std::filesystem::path anchors = platform::Root::map(anchorsMacFolder);
  std::filesystem::create_directories(anchors);
  // Hashing turns an owner path with slashes into one flat file name.
  std::string name = std::to_string(std::hash<std::string>{}(owner)) + ".pem";
  std::filesystem::copy_file(certificateHostPath, anchors / name, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace testsupport
