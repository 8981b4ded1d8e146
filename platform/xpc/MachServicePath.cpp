/*
 * Turns a Mach service name into its socket's host path, refusing names that would not stay a
 * single entry in the folder.
 */
#include "platform/xpc/MachServicePath.h"

#include <sys/un.h>

#include <algorithm>

#include "platform/foundation/Root.h"

namespace platform::MachServicePath {

namespace {

bool isValidName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char character) {
    // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and pass for control
    // characters.
    return character == '/' || static_cast<unsigned char>(character) < 0x20 || character == 0x7f;
  });
}

}  // namespace

std::optional<std::string> hostPath(const std::string& machServiceName) {
  if (!isValidName(machServiceName)) return std::nullopt;
  std::string path = Root::map(std::string(folder) + machServiceName);
  // The length is that of the mapped path, root included; an equal length is refused too, leaving
  // room for the terminating zero.
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return std::nullopt;
  return path;
}

}  // namespace platform::MachServicePath
