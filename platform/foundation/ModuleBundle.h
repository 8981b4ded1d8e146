#pragma once
// Resource bundles of library modules. A module with resources ships them as a bundle named after the
// package and the module ("QVCategoryKit_QVHud"). It is found as the package tools find it: in the main
// bundle's resources, then beside the module's own code (the bundle of the library or program that holds
// the module's marker, found with dladdr), then in the main bundle's folder; the first that opens is
// kept; a candidate that is a file, not a folder, is passed over. Without one the program stops
// with "unable to find bundle named " and the name, reported from the module's bundle accessor
// ("QVHud/resource_bundle_accessor:44"). Images are read by platform/appkit's moduleImage.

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
  // The bundle name of a module of the package: "QVCategoryKit_<moduleName>".
  static std::string bundleNameOf(const std::string& moduleName);
  // find() of the module's bundle, or the program stops with the line
  // "<moduleName>/resource_bundle_accessor:44: Fatal error: unable to find bundle named <bundle name>".
  static std::shared_ptr<Bundle> require(const std::string& moduleName, const void* markerAddress);
  // require() once for the module whose code holds the function `Marker`; later calls answer the
  // bundle found then.
  template <void (*Marker)()>
  static const Bundle& requireOnce(const std::string& moduleName) {
    static const std::shared_ptr<Bundle> bundle = require(moduleName, reinterpret_cast<const void*>(Marker));
    return *bundle;
  }

  // requireOnce() for the module named `Name`, with a marker in the code of the module that asks:
  // `Name` is that module's own constant (an array with internal linkage), so each module
  // instantiates a marker of its own.
  template <const char* Name>
  static const Bundle& ofModule() {
    return requireOnce<&OwnCode<Name>::marker>(Name);
  }

  // The text for `key` in the bundle's default table ("Localizable.strings" of its preferred
  // localization); the key itself when it has none.
  static std::string localizedString(const Bundle& bundle, const std::string& key);

 private:
  template <const char* Name>
  struct OwnCode {
    static void marker() {}
  };
};

}  // namespace platform
