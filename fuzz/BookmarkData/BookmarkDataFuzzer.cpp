// Bookmark data comes back from the user's defaults, where anything may have been written: whatever
// the bytes, resolving gives an item inside the simulated root or one of the documented errors, and
// a resolved item's own bookmark resolves fresh to it.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "platform/foundation/Root.h"
#include "platform/foundation/URL.h"

namespace {

constexpr unsigned long resolution =
    platform::URL::bookmarkResolutionWithSecurityScope | platform::URL::bookmarkResolutionWithoutUI;

// A small simulated Mac of its own, so that resolution walks real folders and never the host's.
struct FuzzRoot {
  FuzzRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-fuzz-root-XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    host = pattern;
    std::filesystem::create_directories(host + "/Users/tester/Projects");
    std::filesystem::create_directories(host + "/Users/tester/Documents");
    platform::Root::overrideForTesting(host);
  }
  ~FuzzRoot() {
    platform::Root::overrideForTesting(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(host, ignored);
  }
  std::string host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzRoot root;
  auto resolved = platform::URL::resolvingBookmarkData(platform::BookmarkBytes(data, data + size), resolution);
  if (const auto* error = std::get_if<platform::BookmarkError>(&resolved)) {
    if (error->code != 4 && error->code != 259) __builtin_trap();
    return 0;
  }
  const auto& url = std::get<platform::BookmarkResolution>(resolved).url;
  if (url.path().empty() || url.path().front() != '/') __builtin_trap();
  auto again = url.bookmarkData(platform::URL::bookmarkCreationWithSecurityScope);
  if (const auto* bytes = std::get_if<platform::BookmarkBytes>(&again)) {
    auto fresh = platform::URL::resolvingBookmarkData(*bytes, resolution);
    const auto* result = std::get_if<platform::BookmarkResolution>(&fresh);
    if (!result || result->isStale || result->url.path() != url.path()) __builtin_trap();
  }
  return 0;
}
