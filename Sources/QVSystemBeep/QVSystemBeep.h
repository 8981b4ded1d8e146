#pragma once
// The system's alert-sound volume: read, set, muted (0.001) and restored to the last known level,
// which follows changes made elsewhere by re-reading the global default through the shell; and a
// closure called whenever the system plays its alert sound.

#include <functional>
#include <memory>

#include "platform/foundation/Object.h"

namespace platform {
struct Notification;
}

namespace QVSystemBeep {

class QVSystemBeep final : public platform::Object {
 public:
  // The one instance of the process, created on first use.
  static QVSystemBeep& shared();
  // A new instance, observing as the shared one does (tests: one per simulated Mac).
  static std::shared_ptr<QVSystemBeep> make();
  ~QVSystemBeep() override;

  // The last known volume: read at creation, then taken from each successful re-read.
  float beepVolumeValue() const { return beepVolumeValue_; }
  const std::function<void()>& receivedBeepHandler() const { return receivedBeepHandler_; }
  void setReceivedBeepHandler(std::function<void()> handler) { receivedBeepHandler_ = std::move(handler); }

  // Nearly silent rather than 0, so this mute stays apart from a true 0 set elsewhere.
  void closeSystemBeep();
  // Back to the last known volume; nothing when that is not a finite number.
  void openSystemBeep();
  // NaN (after printing "Error getting alert volume: <status>") when it cannot be read.
  float getSystemBeepVolume() const;
  void setSystemBeepVolume(float volume);

  void systemBeepNotification(const platform::Notification& notification);
  void alertVolumeChanged(const platform::Notification& notification);

 private:
  QVSystemBeep();
  void observeSystemNotifications();
  void refreshSystemBeepVolume();
  void rereadVolume();
  void writeVolume(float volume);

  float beepVolumeValue_ = 0;
  std::function<void()> receivedBeepHandler_;
  long changeCounter_ = 0;  // main thread only
  // From a mute to the next open or set: what the shell reads then is the mute, not the level.
  bool muted_ = false;
};

}  // namespace QVSystemBeep
