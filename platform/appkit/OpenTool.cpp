/*
 * Picks the tool that opens files: the simulated Mac's own when its root holds an executable one,
 * else the host's xdg-open. The program path and the operand's form rest on the same test,
 * repeated at each call, so they match only while the root is unchanged between the calls.
 */
#include "platform/appkit/OpenTool.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/foundation/Root.h"

namespace platform::OpenTool {
namespace {

constexpr const char* macOpenTool = "/usr/bin/open";
constexpr const char* linuxOpenTool = "xdg-open";

bool isExecutable(const std::string& hostPath) { return access(hostPath.c_str(), X_OK) == 0; }

// The first executable match wins. Empty entries are skipped, so "/a::/b" tries /a, then /b. The
// last folder has no colon after it; both minimums then stop at the text's end.
std::string onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "";
  while (!folders.empty()) {
    const std::size_t colon = std::min(folders.find(':'), folders.size());
    const std::string_view folder = folders.substr(0, colon);
    folders.remove_prefix(std::min(colon + 1, folders.size()));
    if (folder.empty()) continue;
    std::string candidate = std::string(folder) + "/" + program;
    if (isExecutable(candidate)) return candidate;
  }
  return program;
}

}  // namespace

bool isTheMacsOwn() {
  // With the root at "/" the host's /usr/bin/open is no Mac tool (on Debian it may be openvt).
  return Root::path() != "/" && isExecutable(Root::map(macOpenTool));
}

std::string executablePath() { return isTheMacsOwn() ? macOpenTool : onPath(linuxOpenTool); }

std::string operandFor(const std::string& macPath) { return isTheMacsOwn() ? macPath : Root::map(macPath); }

}  // namespace platform::OpenTool
