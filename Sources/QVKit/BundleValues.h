#pragma once
// Who the running program is, from its main bundle: version texts, display name, identifier
// and the account that owns its executable. Each value is computed once, on its first read,
// and kept; concurrent first readers wait for the one evaluation.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"

namespace QVKit {

class BundleValues {
 public:
  // `onEvaluation`, when given, runs at the start of every evaluation of a value (tests count
  // evaluations with it).
  explicit BundleValues(std::shared_ptr<const platform::Bundle> bundle, std::function<void()> onEvaluation = {});
  BundleValues(const BundleValues&) = delete;
  BundleValues& operator=(const BundleValues&) = delete;

  // The values of the main bundle. The main bundle is fixed for a program's life; a test that
  // installs another main bundle gets that bundle's values.
  static std::shared_ptr<const BundleValues> ofMainBundle();

  const std::shared_ptr<const platform::Bundle>& bundle() const { return bundle_; }

  // "CFBundleShortVersionString" and "CFBundleVersion"; empty when missing or not text.
  const std::string& APP_Version() const;
  const std::string& APP_Build_Number() const;
  // "CFBundleDisplayName", localized then plain, else "CFBundleName" the same way; else empty.
  const std::string& App_Name() const;
  // Empty, never absent, when the bundle has none.
  const std::string& Bundle_Id() const;
  // The owner of the main executable; none when there is none or its attributes cannot be read.
  const std::optional<std::int64_t>& OwnerAccountID() const;

 private:
  template <class T>
  struct Once {
    std::once_flag flag;
    T value{};
  };

  template <class T, class Compute>
  const T& once(Once<T>& slot, Compute compute) const {
    std::call_once(slot.flag, [&] {
      if (onEvaluation_) onEvaluation_();
      slot.value = compute();
    });
    return slot.value;
  }

  std::string infoText(const std::string& key) const;

  std::shared_ptr<const platform::Bundle> bundle_;
  std::function<void()> onEvaluation_;
  mutable Once<std::string> version_, buildNumber_, name_, identifier_;
  mutable Once<std::optional<std::int64_t>> owner_;
};

std::string APP_Version();
std::string APP_Build_Number();
std::string App_Name();
std::string Bundle_Id();
std::optional<std::int64_t> OwnerAccountID();

}  // namespace QVKit
