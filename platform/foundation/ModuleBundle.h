#pragma once
// Resource bundles of library modules. A module with resources ships them as a bundle named after the
// package and the module ("QVCategoryKit_QVHud"). It is found as the package tools find it: in the main
// bundle's resources, then beside the module's own code (the bundle of the library or program that holds
// the module's marker, found with dladdr), then in the main bundle's folder; the first that opens is
// kept. Without one the program stops with "unable to find bundle named " and the name.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"

namespace platform {

class ModuleBundle {
 public:
  // The macOS folder whose bundle holds the code at `address`: the resources of the ".app" its file
  // belongs to, or the file's own folder. None when the address is in no loaded file.
  static std::optional<std::string> resourcesFolderContaining(const void* address);
  // Where the bundle named `bundleName` is looked for, in order (folders that do not exist left out).
  static std::vector<std::string> candidateFolders(const void* markerAddress);
  // The first candidate holding "<bundleName>.bundle"; none when no candidate has it.
  static std::shared_ptr<Bundle> find(const std::string& bundleName, const void* markerAddress);
  // find(), or the program stops with "unable to find bundle named <bundleName>".
  static std::shared_ptr<Bundle> require(const std::string& bundleName, const void* markerAddress);

  // The text for `key` in the bundle's default table ("Localizable.strings" of its preferred
  // localization); the key itself when it has none.
  static std::string localizedString(const Bundle& bundle, const std::string& key);
};

}  // namespace platform
