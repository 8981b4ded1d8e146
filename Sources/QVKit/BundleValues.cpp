/*
 * Reads identifying facts about a bundle, such as version, name, identifier and executable owner.
 * Each accessor hands once() its own member together with the lambda that works the value out. The
 * free functions reach the main bundle's shared object through ofMainBundle and return copies.
 */
#include "Sources/QVKit/BundleValues.h"

#include "platform/foundation/FileManager.h"

namespace QVKit {
namespace {

// A missing key and a value of another type both give none, so callers need a single fallback.
std::optional<std::string> textOf(const platform::Value::Dict& dict, const std::string& key) {
  auto found = dict.find(key);
  if (found == dict.end() || !found->second.string()) return std::nullopt;
  return *found->second.string();
}

}  // namespace

BundleValues::BundleValues(std::shared_ptr<const platform::Bundle> bundle, std::function<void()> onEvaluation)
    : bundle_(std::move(bundle)), onEvaluation_(std::move(onEvaluation)) {}

std::shared_ptr<const BundleValues> BundleValues::ofMainBundle() {
  // Mutex and pointer are allocated and not freed, so they outlive static destruction and calls
  // made during exit still find them.
  static auto* mutex = new std::mutex();
  static auto* current = new std::shared_ptr<const BundleValues>();
  auto bundle = platform::Bundle::main();
  std::lock_guard lock(*mutex);
  // A different main bundle object gets new values. Callers still holding the old object keep it
  // alive through their shared pointer.
  if (!*current || (*current)->bundle() != bundle) *current = std::make_shared<BundleValues>(bundle);
  return *current;
}

std::string BundleValues::infoText(const std::string& key) const {
  return textOf(bundle_->infoDictionary(), key).value_or("");
}

const std::string& BundleValues::APP_Version() const {
  return once(version_, [this] { return infoText("CFBundleShortVersionString"); });
}

const std::string& BundleValues::APP_Build_Number() const {
  return once(buildNumber_, [this] { return infoText("CFBundleVersion"); });
}

const std::string& BundleValues::App_Name() const {
  return once(name_, [this] {
    const platform::Value::Dict localized = bundle_->localizedInfoDictionary();
    const platform::Value::Dict& info = bundle_->infoDictionary();
    // The key outranks the localization: a plain "CFBundleDisplayName" is taken before a localized
    // "CFBundleName". With neither key present as text, the name is empty.
    for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
      if (auto name = textOf(localized, key)) return *name;
      if (auto name = textOf(info, key)) return *name;
    }
    return std::string();
  });
}

const std::string& BundleValues::Bundle_Id() const {
  return once(identifier_, [this] { return bundle_->bundleIdentifier().value_or(""); });
}

const std::optional<std::int64_t>& BundleValues::OwnerAccountID() const {
  // None covers both a bundle without an executable path and a file whose attributes cannot be
  // read, which keeps failure distinct from an owner ID of 0, the root account.
  return once(owner_, [this]() -> std::optional<std::int64_t> {
    const auto& executable = bundle_->executablePath();
    if (!executable) return std::nullopt;
    auto attributes = platform::FileManager::defaultManager().attributesOfItem(*executable);
    if (!attributes) return std::nullopt;
    return static_cast<std::int64_t>(attributes->ownerAccountID);
  });
}

// These return by value because the shared pointer is a temporary: a reference could outlive its
// object once the main bundle changes.
std::string APP_Version() { return BundleValues::ofMainBundle()->APP_Version(); }
std::string APP_Build_Number() { return BundleValues::ofMainBundle()->APP_Build_Number(); }
std::string App_Name() { return BundleValues::ofMainBundle()->App_Name(); }
std::string Bundle_Id() { return BundleValues::ofMainBundle()->Bundle_Id(); }
std::optional<std::int64_t> OwnerAccountID() { return BundleValues::ofMainBundle()->OwnerAccountID(); }

}  // namespace QVKit
