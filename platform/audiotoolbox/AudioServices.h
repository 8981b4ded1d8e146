#pragma once
// System sound services, as far as the alert volume goes: the property 'ssvl', a 32-bit float kept
// as "com.apple.sound.beep.volume" in the user's global domain (missing: 1.0). A new volume must be
// finite and within 0...1; it is synchronised to the file, then "com.apple.sound.alertVolumeChanged"
// is posted on the distributed centre.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

using OSStatus = std::int32_t;
using AudioServicesPropertyID = std::uint32_t;

inline constexpr AudioServicesPropertyID kAudioServicesPropertySystemAlertVolume = 0x7373766C;  // 'ssvl'
inline constexpr const char* alertVolumePreferenceKey = "com.apple.sound.beep.volume";
inline constexpr const char* alertVolumeChangedNotification = "com.apple.sound.alertVolumeChanged";

inline constexpr OSStatus kAudioServicesNoError = 0;
inline constexpr OSStatus kAudioServicesUnsupportedPropertyError = 0x7074793F;  // 'pty?'
inline constexpr OSStatus kAudioServicesBadPropertySizeError = 0x2173697A;      // '!siz'
inline constexpr OSStatus kAudioServicesBadSpecifierSizeError = 0x21737063;     // '!spc'
inline constexpr OSStatus kAudioServicesSystemSoundUnspecifiedError = -1500;

// The alert volume into `outData` (`ioPropertyDataSize` must be 4, and stays 4).
OSStatus AudioServicesGetProperty(AudioServicesPropertyID propertyID, std::uint32_t specifierSize,
                                  const void* specifier, std::uint32_t* ioPropertyDataSize, void* outData);
// A refused value changes nothing and posts nothing.
OSStatus AudioServicesSetProperty(AudioServicesPropertyID propertyID, std::uint32_t specifierSize,
                                  const void* specifier, std::uint32_t propertyDataSize, const void* propertyData);

namespace AlertVolume {

// The volume as stored now; for the recorded beep (NSBeep) and tests.
float current();

// The volume as the system's code reads it, through AudioServicesGetProperty: what the property
// holds, or a quiet NaN after `reportFailure` has had the status of the failed read.
float read(const std::function<void(OSStatus status)>& reportFailure);

// Tests: while one lives, reads of the property fail with `status`; the values written meanwhile are
// logged in order.
class ScopedAudioServices {
 public:
  explicit ScopedAudioServices(std::optional<OSStatus> readStatus = std::nullopt);
  ~ScopedAudioServices();
  ScopedAudioServices(const ScopedAudioServices&) = delete;
  ScopedAudioServices& operator=(const ScopedAudioServices&) = delete;

  void setReadStatus(std::optional<OSStatus> status);
  std::vector<float> writes() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace AlertVolume

}  // namespace platform
