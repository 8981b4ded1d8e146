#include "Sources/QVShortcutView/AlertVolumeMute.h"

#include <cstdint>
#include <cstdio>

#include "platform/audiotoolbox/AudioServices.h"
#include "platform/dispatch/DispatchQueue.h"

namespace QVShortcutView::AlertVolumeMute {
namespace {

// The restore after muting at the latest, for when no system beep follows.
constexpr double restoreDelaySeconds = 2.0;

// Main thread only, as the tap, the beep notification and the delayed restore all run there.
float savedAlertVolume = 0;
bool alertVolumeMuted = false;
std::uint64_t muteGeneration = 0;  // a delayed restore belongs to one mute

void setAlertVolume(float volume) {
  platform::AudioServicesSetProperty(platform::kAudioServicesPropertySystemAlertVolume, 0, nullptr, sizeof volume,
                                     &volume);
}

}  // namespace

float getAlertVolume() {
  return platform::AlertVolume::read([](platform::OSStatus status) {
    std::printf("Error getting alert volume: %d\n", static_cast<int>(status));
    std::fflush(stdout);
  });
}

void muteForServedPress() {
  if (alertVolumeMuted) return;
  savedAlertVolume = getAlertVolume();
  if (!(savedAlertVolume > 0)) return;
  setAlertVolume(0.0f);
  alertVolumeMuted = true;
  const std::uint64_t generation = ++muteGeneration;
  platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(restoreDelaySeconds), [generation] {
    if (generation == muteGeneration) restore();
  });
}

void restore() {
  if (!alertVolumeMuted) return;
  setAlertVolume(savedAlertVolume);
  alertVolumeMuted = false;
}

bool isMuted() { return alertVolumeMuted; }

}  // namespace QVShortcutView::AlertVolumeMute
