// Who is at the screen and the user database are files under the simulated Mac's root that the
// root helper reads on every control pass. Whatever their bytes (the input up to its first NUL is
// the console-user fact, the rest the database): a user found by number or name is that user, the
// console user's home is the database's when it has one, and the settings file the helper looks
// for, and every folder it makes, stay inside the root.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Sources/QVKit/AppDirectories.h"
#include "Sources/QVKit/User.h"
#include "helper/settings/QVDataManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ConsoleUser.h"
#include "platform/foundation/Facts.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/UserDatabase.h"

namespace {

namespace fs = std::filesystem;

// One root for the whole run, in a fresh temporary folder removed at exit, with the helper's bundle
// as the main one.
struct FuzzRoot {
  FuzzRoot() : folder((fs::temp_directory_path() / ("UserFactsFuzzer." + std::to_string(getpid()))).string()) {
    const std::string bundle = "/Library/PrivilegedHelperTools/Helper.app";
    fs::create_directories(folder + bundle + "/Contents");
    fs::create_directories(folder + "/private/var/run");
    fs::create_directories(folder + "/etc");
    platform::PropertyList::writeFile(folder + bundle + "/Contents/Info.plist",
                                      platform::Value(platform::Value::Dict{
                                          {"CFBundleIdentifier", platform::Value("com.Tolvane.Voltmere.Helper")}}),
                                      platform::PropertyList::Format::XML);
    platform::Root::overrideForTesting(folder);
    platform::Bundle::setMainForTesting(platform::Bundle::atPath(bundle));
  }
  ~FuzzRoot() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  const std::string folder;
};

const std::string& fuzzRoot() {
  static const FuzzRoot root;
  return root.folder;
}

void write(const std::string& hostPath, std::string_view bytes) {
  std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool staysInside(const std::string& hostPath, const std::string& root) {
  if (hostPath.compare(0, root.size(), root) != 0) return false;
  return hostPath.find("/../") == std::string::npos && !hostPath.ends_with("/..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = fuzzRoot();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min(input.find('\0'), input.size());
  write(platform::Root::map(platform::Facts::ConsoleUserFile), input.substr(0, split));
  write(platform::Root::map(platform::Facts::UserDatabase), input.substr(std::min(split + 1, input.size())));

  uid_t uid = 0;
  if (auto name = platform::SCDynamicStoreCopyConsoleUser(&uid)) {
    auto byNumber = platform::getpwuid(uid);
    if (byNumber && byNumber->uid != uid) __builtin_trap();
    auto byName = platform::getpwnam(*name);
    if (byName && byName->name != *name) __builtin_trap();
    std::string lowered(*name);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool atTheScreen = !name->empty() && lowered != "loginwindow";
    if (atTheScreen && byNumber && !byNumber->home.empty() && QVKit::User::home() != byNumber->home) __builtin_trap();
  }
  // Built on something relative, a path (and the folder made there) would land in the working folder.
  if (!QVKit::DocumentPath().starts_with('/')) __builtin_trap();
  const std::string settings = helper::QVDataManager::settingsPath();
  if (!staysInside(platform::Root::map(settings), root)) __builtin_trap();
  helper::QVDataManager::readSettings();
  return 0;
}
