#pragma once
// Bundle: a program's folder of Info.plist values and resources, as Foundation's Bundle.
//
// A program inside "X.app/Contents/MacOS/" belongs to the bundle X.app (Contents/Info.plist,
// Contents/Resources with its ".lproj" folders). Any other program's bundle is its own folder,
// and its Info.plist is the one embedded in the program's ELF section "__info_plist" (see
// EmbeddedInfoPlist.h), if it has one. Paths are macOS paths (Root.h); a bundle outside the
// simulated Mac's root keeps its host path. Only regular files of a bounded size are read from a
// bundle, as its files belong to whoever installed it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace platform {

class Bundle : public Object {
 public:
  // The running program's bundle, resolved on first use; never null.
  static std::shared_ptr<const Bundle> main();
  // Tests only: `bundle` answers main() from now on (null: the program's own again); returns
  // the test bundle it replaces.
  static std::shared_ptr<const Bundle> setMainForTesting(std::shared_ptr<const Bundle> bundle);

  // The bundle in the folder at a macOS path: an ".app" layout when it has Contents/Info.plist,
  // else a flat folder with Info.plist and resources at its top. None when there is no folder.
  static std::shared_ptr<Bundle> atPath(const std::string& macPath);
  // The bundle that the program at a host path belongs to (see above).
  static std::shared_ptr<Bundle> forExecutable(const std::string& hostPath);
  // The same, for a running program whose embedded Info.plist is read from `programFile`, the
  // kernel's link to the file it runs ("/proc/PID/exe"): that is the program itself even once the
  // file at its path has been removed or replaced. Its path still places it in its bundle.
  static std::shared_ptr<Bundle> forExecutable(const std::string& hostPath, const std::string& programFile);

  const std::string& bundlePath() const { return bundle_.mac; }
  const std::string& resourcePath() const { return resources_.mac; }
  // None when the Info.plist names no program that exists.
  const std::optional<std::string>& executablePath() const { return executablePath_; }

  // Empty when the bundle has no Info.plist (or one that is no dictionary).
  const Value::Dict& infoDictionary() const { return info_; }
  // "InfoPlist.strings" of the preferred localization; empty when there is none.
  Value::Dict localizedInfoDictionary() const;
  // The localized value first, then the Info.plist's.
  std::optional<Value> objectForInfoDictionaryKey(const std::string& key) const;
  // "CFBundleIdentifier" when it is text.
  std::optional<std::string> bundleIdentifier() const;

  // The names of the ".lproj" folders among the resources, sorted.
  std::vector<std::string> localizations() const;
  // The localization that best fits the user's "AppleLanguages", else the development region
  // ("CFBundleDevelopmentRegion"), else "en", else the first; empty without localizations.
  std::vector<std::string> preferredLocalizations() const;

  // The resource with that file name ("name.extension" when an extension is given): among the
  // resources first, then in the preferred localization's folder. None for a name that is
  // empty or holds a "/".
  std::optional<std::string> pathForResource(const std::string& name, const std::string& extension = "") const;

  // Where the application store puts the receipt of what it installed, "Contents/_MASReceipt/receipt"
  // inside the bundle; whether a file is there tells a store install from any other.
  URL appStoreReceiptURL() const;

 private:
  struct Location {
    std::string mac;
    std::string host;
  };

  Bundle(Location bundle, Location resources, std::optional<Location> executable, Value::Dict info);
  static std::shared_ptr<Bundle> inFolder(const Location& folder);
  std::optional<Location> localizationFolder() const;

  Location bundle_;
  Location resources_;
  std::optional<std::string> executablePath_;
  Value::Dict info_;
};

}  // namespace platform
