/*
 * Reads the alert volume, adds it to the newest live recorder, if there is one, and posts the beep
 * notification. Recorders chain through previous_, so they must be destroyed in reverse order of
 * construction.
 */
#include "platform/appkit/NSBeep.h"

#include <mutex>

#include "platform/audiotoolbox/AudioServices.h"
#include "platform/corefoundation/DistributedNotificationCenter.h"

namespace platform {
namespace {

std::mutex mutex;
ScopedBeepRecorder* recorder = nullptr;

}  // namespace

void NSBeep() {
  const float volume = AlertVolume::current();
  {
    // The lock ends before the post, so an observer run by it can beep again without deadlock.
    std::lock_guard lock(mutex);
    if (recorder) recorder->beeps_.push_back(volume);
  }
  DistributedNotificationCenter::defaultCenter().postNotificationName(systemBeepNotification, std::nullopt,
                                                                       std::nullopt, true);
}

ScopedBeepRecorder::ScopedBeepRecorder() {
  std::lock_guard lock(mutex);
  previous_ = recorder;
  recorder = this;
}

ScopedBeepRecorder::~ScopedBeepRecorder() {
  std::lock_guard lock(mutex);
  recorder = previous_;
}

std::vector<float> ScopedBeepRecorder::beeps() const {
  std::lock_guard lock(mutex);
  return beeps_;
}

}  // namespace platform
