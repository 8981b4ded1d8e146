/*
 * Finds a bundle on disk, or builds one around a bare program, and answers questions about its
 * information dictionary, localizations and resources. Each location is kept as a pair: the host
 * path is used to touch the file system, the Mac path is what callers get back. A bundle is built
 * either from a folder or from an executable's path, and its Info.plist values are read once at
 * that point. Localized answers are worked out afresh on each call from the user's languages and
 * the .lproj folders present. The main bundle is made on first use and shared under a mutex.
 */
#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

#include "platform/foundation/ElfSection.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/StringsFile.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A host path that has no counterpart under the simulated root is returned as it is.
std::string macPathOf(const std::string& hostPath) { return Root::unmap(hostPath).value_or(hostPath); }

// An empty folder gives the bare name, and a folder ending in a slash, such as "/", gets no second
// one.
std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A missing or unreadable property list, or one whose top level is not a dictionary, counts as an
// empty dictionary.
Value::Dict dictionaryOf(std::optional<Value> plist) {
  if (!plist || !plist->dict()) return {};
  return std::move(*plist->dict());
}

// An Info.plist, or its localized texts, is some kilobytes; the files of a bundle belong to whoever
// installed it, so a larger one is not read at all.
constexpr std::size_t largestInfoFile = 4 << 20;

Value::Dict embeddedInfo(const std::string& programFile) {
  auto section = readElfSection(programFile, "__info_plist");
  if (!section) return {};
  // A section filled from a C string ends in its terminating NUL.
  while (!section->empty() && section->back() == '\0') section->pop_back();
  return dictionaryOf(PropertyList::parse(std::string_view(*section)));
}

// Gives the empty text when the link cannot be read.
std::string runningExecutable() {
  std::error_code ignored;
  return fs::read_symlink("/proc/self/exe", ignored).string();
}

// The error_code overload makes a failed lookup, such as a denied folder, answer false instead of
// throwing.
bool isFolder(const std::string& hostPath) {
  std::error_code ignored;
  return fs::is_directory(hostPath, ignored);
}

bool exists(const std::string& hostPath) {
  std::error_code ignored;
  return fs::exists(hostPath, ignored);
}

// Makes spellings comparable: "de_CH" and "de-CH" both become "de-ch". The lambda takes unsigned
// char because std::tolower is undefined for negative values.
std::string normalizedLanguage(std::string language) {
  std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) {
    return c == '_' ? '-' : static_cast<char>(std::tolower(c));
  });
  return language;
}

std::string baseLanguage(const std::string& normalized) { return normalized.substr(0, normalized.find('-')); }

// The exact localization first, then one of the same base language ("de" for "de-CH").
std::optional<std::string> bestLocalization(const std::string& language, const std::vector<std::string>& localizations) {
  const std::string wanted = normalizedLanguage(language);
  // Two full passes, so an exact match late in the list beats a base match early in it. The result
  // keeps its own spelling, since it names a folder on disk: "de_ch" finds "de-CH", and with only
  // "de-AT" and "fr" there it finds "de-AT".
  for (const auto& localization : localizations)
    if (normalizedLanguage(localization) == wanted) return localization;
  for (const auto& localization : localizations)
    if (baseLanguage(normalizedLanguage(localization)) == baseLanguage(wanted)) return localization;
  return std::nullopt;
}

std::vector<std::string> userLanguages() {
  std::vector<std::string> languages;
  if (auto list = UserDefaults::standard().array("AppleLanguages"))
    for (const Value& language : *list)
      if (language.string()) languages.push_back(*language.string());
  return languages;
}

// While set, forTesting hides own without discarding it.
struct MainBundle {
  std::mutex mutex;
  std::shared_ptr<const Bundle> own;
  std::shared_ptr<const Bundle> forTesting;
};

// Never deleted, so code that runs during process exit can still ask for the main bundle.
MainBundle& mainBundle() {
  static auto* shared = new MainBundle();
  return *shared;
}

}  // namespace

Bundle::Bundle(Location bundle, Location resources, std::optional<Location> executable, Value::Dict info)
    : bundle_(std::move(bundle)), resources_(std::move(resources)), info_(std::move(info)) {
  if (executable) executablePath_ = executable->mac;
}

std::shared_ptr<const Bundle> Bundle::main() {
  MainBundle& shared = mainBundle();
  std::lock_guard lock(shared.mutex);
  if (shared.forTesting) return shared.forTesting;
  // The link's target tells where the program lives, while its contents are read through
  // /proc/self/exe, which opens the running program even if the file at that path has been
  // replaced. This runs with the mutex held, so nothing forExecutable calls may ask for main().
  if (!shared.own) shared.own = forExecutable(runningExecutable(), "/proc/self/exe");
  return shared.own;
}

std::shared_ptr<const Bundle> Bundle::setMainForTesting(std::shared_ptr<const Bundle> bundle) {
  MainBundle& shared = mainBundle();
  std::lock_guard lock(shared.mutex);
  // After the swap the parameter holds the previous test bundle, which is returned so the caller
  // can put it back; passing null brings the process's own bundle back.
  shared.forTesting.swap(bundle);
  return bundle;
}

std::shared_ptr<Bundle> Bundle::atPath(const std::string& macPath) {
  std::string host = Root::map(macPath);
  if (!isFolder(host)) return nullptr;
  return inFolder({macPath, host});
}

std::shared_ptr<Bundle> Bundle::inFolder(const Location& folder) {
  // The presence of Contents/Info.plist alone decides the layout. Without it the folder is flat:
  // Info.plist, resources and executable are all looked for directly inside.
  const bool packaged = exists(joined(folder.host, "Contents/Info.plist"));
  const std::string contents = packaged ? "Contents/" : "";
  Value::Dict info =
      dictionaryOf(PropertyList::readFile(joined(folder.host, contents + "Info.plist"), largestInfoFile));
  Location resources = packaged ? Location{joined(folder.mac, "Contents/Resources"), joined(folder.host, "Contents/Resources")}
                                : folder;
  std::optional<Location> executable;
  auto name = info.find("CFBundleExecutable");
  if (name != info.end() && name->second.string() && !name->second.string()->empty()) {
    const std::string inside = (packaged ? "Contents/MacOS/" : "") + *name->second.string();
    Location candidate{joined(folder.mac, inside), joined(folder.host, inside)};
    // An executable that is named but not there leaves the bundle without one.
    if (exists(candidate.host)) executable = candidate;
  }
  return std::shared_ptr<Bundle>(new Bundle(folder, std::move(resources), std::move(executable), std::move(info)));
}

std::shared_ptr<Bundle> Bundle::forExecutable(const std::string& hostPath) { return forExecutable(hostPath, hostPath); }

std::shared_ptr<Bundle> Bundle::forExecutable(const std::string& hostPath, const std::string& programFile) {
  const fs::path program(hostPath);
  const fs::path macOS = program.parent_path();
  const fs::path contents = macOS.parent_path();
  const fs::path app = contents.parent_path();
  // For "/Applications/A.app/Contents/MacOS/A" the three parents are MacOS, Contents and A.app, so
  // the bundle is A.app. If any of the three differs, the program's own folder serves as both
  // bundle and resources, and the information comes from the program file's section.
  if (macOS.filename() == "MacOS" && contents.filename() == "Contents" && app.extension() == ".app") {
    auto bundle = inFolder({macPathOf(app.string()), app.string()});
    // The program asked about wins over whatever CFBundleExecutable names, as with a helper beside
    // the main executable.
    bundle->executablePath_ = macPathOf(hostPath);
    return bundle;
  }
  Location folder{macPathOf(macOS.string()), macOS.string()};
  return std::shared_ptr<Bundle>(
      new Bundle(folder, folder, Location{macPathOf(hostPath), hostPath}, embeddedInfo(programFile)));
}

std::optional<std::string> Bundle::bundleIdentifier() const {
  auto identifier = info_.find("CFBundleIdentifier");
  if (identifier == info_.end() || !identifier->second.string()) return std::nullopt;
  return *identifier->second.string();
}

std::vector<std::string> Bundle::localizations() const {
  std::vector<std::string> names;
  std::error_code failure;
  // A missing resources folder yields an end iterator, hence no localizations.
  for (const auto& entry : fs::directory_iterator(resources_.host, failure)) {
    const fs::path& path = entry.path();
    if (path.extension() == ".lproj" && entry.is_directory(failure)) names.push_back(path.stem().string());
  }
  // Directory order is unspecified; sorting keeps the choice among equal matches, and the
  // last-resort first entry, the same on each run.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives at most one name. The user's languages are tried in order, then the development region,
// then "en", then the first by name. With "fr-CA" wanted, region "de" and folders "de" and "en",
// the answer is "de".
std::vector<std::string> Bundle::preferredLocalizations() const {
  const auto available = localizations();
  if (available.empty()) return {};
  std::vector<std::string> wanted = userLanguages();
  auto region = info_.find("CFBundleDevelopmentRegion");
  if (region != info_.end() && region->second.string()) wanted.push_back(*region->second.string());
  wanted.push_back("en");
  for (const auto& language : wanted)
    if (auto match = bestLocalization(language, available)) return {*match};
  return {available.front()};
}

std::optional<Bundle::Location> Bundle::localizationFolder() const {
  auto preferred = preferredLocalizations();
  if (preferred.empty()) return std::nullopt;
  const std::string folder = preferred.front() + ".lproj";
  return Location{joined(resources_.mac, folder), joined(resources_.host, folder)};
}

Value::Dict Bundle::localizedInfoDictionary() const {
  auto folder = localizationFolder();
  if (!folder) return {};
  return StringsFile::readFile(joined(folder->host, "InfoPlist.strings"), largestInfoFile).value_or(Value::Dict{});
}

std::optional<Value> Bundle::objectForInfoDictionaryKey(const std::string& key) const {
  Value::Dict localized = localizedInfoDictionary();
  // A localized entry wins whatever its type.
  if (auto found = localized.find(key); found != localized.end()) return found->second;
  if (auto found = info_.find(key); found != info_.end()) return found->second;
  return std::nullopt;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& extension) const {
  // Refusing slashes here, and the dot names below, keeps the result directly inside the resources
  // or localization folder.
  if (name.empty() || name.find('/') != std::string::npos || extension.find('/') != std::string::npos)
    return std::nullopt;
  const std::string file = extension.empty() ? name : name + "." + extension;
  if (file == "." || file == "..") return std::nullopt;
  // An unlocalized file hides a localized one of the same name. Existence is checked on the host
  // path, but the Mac path is returned.
  if (exists(joined(resources_.host, file))) return joined(resources_.mac, file);
  auto folder = localizationFolder();
  if (folder && exists(joined(folder->host, file))) return joined(folder->mac, file);
  return std::nullopt;
}

// Only composes the path, whichever layout the bundle has; whether a receipt exists there is not
// checked.
URL Bundle::appStoreReceiptURL() const {
  return URL::fileURLWithPath(joined(bundle_.mac, "Contents/_MASReceipt/receipt"), false);
}

}  // namespace platform
