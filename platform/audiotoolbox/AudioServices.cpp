/*
 * Serves the alert volume from the user's global preferences behind a property interface that
 * checks sizes and ranges. A write is checked, stored, synchronised, logged for the innermost test
 * scope and then announced. AlertVolume::read goes through the property call and so meets a test's
 * forced failure, while AlertVolume::current reads the preference directly and does not.
 */
#include "platform/audiotoolbox/AudioServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/corefoundation/DistributedNotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {

// Without a readStatus, reads go on to the stored volume.
struct AlertVolume::ScopedAudioServices::State {
  std::optional<OSStatus> readStatus;
  std::vector<float> writes;
};

namespace {

using TestState = AlertVolume::ScopedAudioServices::State;

// Guards the scope list and the fields of each State. It is not recursive and is released before
// preferences are read or the notification is posted, so code reached from there may call these
// functions again.
std::mutex mutex;
std::vector<TestState*> scopes;  // innermost last

// Call with the mutex held and use the pointer only until it is released; the destructor of a
// scope removes its state under the same lock.
TestState* activeScope() { return scopes.empty() ? nullptr : scopes.back(); }

// The first mismatch decides: an unknown property with a wrong size reports the property, not the
// size.
OSStatus checkedRequest(AudioServicesPropertyID propertyID, std::uint32_t specifierSize, std::uint32_t dataSize) {
  if (propertyID != kAudioServicesPropertySystemAlertVolume) return kAudioServicesUnsupportedPropertyError;
  if (specifierSize != 0) return kAudioServicesBadSpecifierSizeError;
  if (dataSize != sizeof(float)) return kAudioServicesBadPropertySizeError;
  return kAudioServicesNoError;
}

}  // namespace

float AlertVolume::current() {
  UserDefaults global(UserDefaults::globalDomainName);
  auto stored = global.object(alertVolumePreferenceKey);
  if (!stored || !stored->isNumber() || stored->kind() == Value::Kind::Boolean) return 1.0f;
  const double volume = stored->doubleValue();
  // Finite values are clamped, so 1.7 reads as 1.0 and -0.2 as 0. An infinity or NaN falls back to
  // the default, so even negative infinity gives 1.0.
  return std::isfinite(volume) ? static_cast<float>(std::clamp(volume, 0.0, 1.0)) : 1.0f;
}

float AlertVolume::read(const std::function<void(OSStatus status)>& reportFailure) {
  float volume = 0;
  std::uint32_t size = sizeof volume;
  const OSStatus status =
      AudioServicesGetProperty(kAudioServicesPropertySystemAlertVolume, 0, nullptr, &size, &volume);
  if (status == kAudioServicesNoError) return volume;
  // The callback must not be empty, as calling an empty std::function throws.
  reportFailure(status);
  return std::numeric_limits<float>::quiet_NaN();
}

OSStatus AudioServicesGetProperty(AudioServicesPropertyID propertyID, std::uint32_t specifierSize, const void*,
                                  std::uint32_t* ioPropertyDataSize, void* outData) {
  if (!ioPropertyDataSize || !outData) return kAudioServicesBadPropertySizeError;
  if (auto status = checkedRequest(propertyID, specifierSize, *ioPropertyDataSize)) return status;
  {
    std::lock_guard lock(mutex);
    // The forced status comes after the request checks, so a malformed request keeps its own
    // error. Only the innermost scope counts: one without a status lets reads through even inside
    // a failing one.
    if (auto* scope = activeScope(); scope && scope->readStatus) return *scope->readStatus;
  }
  const float volume = AlertVolume::current();
  std::memcpy(outData, &volume, sizeof volume);
  return kAudioServicesNoError;
}

OSStatus AudioServicesSetProperty(AudioServicesPropertyID propertyID, std::uint32_t specifierSize, const void*,
                                  std::uint32_t propertyDataSize, const void* propertyData) {
  if (!propertyData) return kAudioServicesBadPropertySizeError;
  if (auto status = checkedRequest(propertyID, specifierSize, propertyDataSize)) return status;
  float volume = 0;
  std::memcpy(&volume, propertyData, sizeof volume);
  // NaN needs the isfinite test, since it is neither below 0 nor above 1 and would pass both
  // comparisons.
  if (!std::isfinite(volume) || volume < 0 || volume > 1) return kAudioServicesSystemSoundUnspecifiedError;
  UserDefaults global(UserDefaults::globalDomainName);
  global.set(alertVolumePreferenceKey, static_cast<double>(volume));
  // Synchronising comes before the announcement, so a listener that reads the preference at once
  // can find the new volume. A failure here leaves the write unlogged and unannounced.
  if (!global.synchronize()) return kAudioServicesSystemSoundUnspecifiedError;
  {
    std::lock_guard lock(mutex);
    if (auto* scope = activeScope()) scope->writes.push_back(volume);
  }
  DistributedNotificationCenter::defaultCenter().postNotificationName(alertVolumeChangedNotification, std::nullopt,
                                                                       std::nullopt, true);
  return kAudioServicesNoError;
}

namespace AlertVolume {

ScopedAudioServices::ScopedAudioServices(std::optional<OSStatus> readStatus)
    : state_(std::make_unique<State>(State{readStatus, {}})) {
  std::lock_guard lock(mutex);
  // The list keeps a bare pointer, which stays valid because the State has its own allocation for
  // the life of the scope.
  scopes.push_back(state_.get());
}

ScopedAudioServices::~ScopedAudioServices() {
  std::lock_guard lock(mutex);
  // Removal is by pointer, not from the end, so scopes may end in any order.
  std::erase(scopes, state_.get());
}

void ScopedAudioServices::setReadStatus(std::optional<OSStatus> status) {
  std::lock_guard lock(mutex);
  state_->readStatus = status;
}

std::vector<float> ScopedAudioServices::writes() const {
  // The log is copied under the lock, so the caller's vector does not change with later writes.
  std::lock_guard lock(mutex);
  return state_->writes;
}

}  // namespace AlertVolume

}  // namespace platform
