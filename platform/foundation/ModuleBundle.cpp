/*
 * Finds a module's resource bundle by trying a short list of folders in order, and looks up texts
 * in it. require() builds the bundle name, find() walks candidateFolders(), and the first folder
 * that yields a bundle ends the search.
 */
#include "platform/foundation/ModuleBundle.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/foundation/Root.h"
#include "platform/foundation/StringsFile.h"

namespace platform {

namespace {

// Taking an error code makes a path that cannot be examined count as no folder instead of
// throwing.
bool folderExists(const std::string& macPath) {
  std::error_code ignored;
  return std::filesystem::is_directory(Root::map(macPath), ignored);
}

}  // namespace

std::optional<std::string> ModuleBundle::resourcesFolderContaining(const void* address) {
  Dl_info info{};
  if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return std::nullopt;
  std::error_code failed;
  // The loader's file name may be relative or lead through links, so it is resolved before the
  // bundle is derived from it; a file that is gone from disk gives none.
  auto file = std::filesystem::canonical(info.dli_fname, failed);
  if (failed) return std::nullopt;
  return Bundle::forExecutable(file.string())->resourcePath();
}

std::vector<std::string> ModuleBundle::candidateFolders(const void* markerAddress) {
  auto main = Bundle::main();
  std::vector<std::string> candidates{main->resourcePath()};
  if (auto beside = resourcesFolderContaining(markerAddress)) candidates.push_back(*beside);
  candidates.push_back(main->bundlePath());
  // Filtering keeps the order of the folders that remain, and that order decides which bundle
  // wins.
  std::erase_if(candidates, [](const std::string& folder) { return folder.empty() || !folderExists(folder); });
  return candidates;
}

std::shared_ptr<Bundle> ModuleBundle::find(const std::string& bundleName, const void* markerAddress) {
  for (const auto& folder : candidateFolders(markerAddress)) {
    // Avoids a doubled slash: "/a/" and "/a" both lead to "/a/<bundleName>.bundle".
    std::string separator = folder.ends_with('/') ? "" : "/";
    if (auto bundle = Bundle::atPath(folder + separator + bundleName + ".bundle")) return bundle;
  }
  return nullptr;
}

std::string ModuleBundle::bundleNameOf(const std::string& moduleName) { return "QVCategoryKit_" + moduleName; }

std::shared_ptr<Bundle> ModuleBundle::require(const std::string& moduleName, const void* markerAddress) {
  const std::string bundleName = bundleNameOf(moduleName);
  if (auto bundle = find(bundleName, markerAddress)) return bundle;
  // Where the package tools' generated accessor reports it from.
  std::fprintf(stderr, "%s/resource_bundle_accessor:44: Fatal error: unable to find bundle named %s\n",
               moduleName.c_str(), bundleName.c_str());
  // abort() need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

// Each failure falls back to the key: no table, an unreadable table, no entry, or an entry that is
// not a string.
std::string ModuleBundle::localizedString(const Bundle& bundle, const std::string& key) {
  auto table = bundle.pathForResource("Localizable", "strings");
  if (!table) return key;
  auto texts = StringsFile::readFile(Root::map(*table));
  if (!texts) return key;
  auto found = texts->find(key);
  if (found == texts->end() || !found->second.string()) return key;
  return *found->second.string();
}

}  // namespace platform
