#pragma once
// The alert sound. The simulated Mac has no speaker: each beep is recorded with the alert volume it
// played at, then "com.apple.systemBeep" is posted on the distributed centre, as the system does.

#include <vector>

namespace platform {

inline constexpr const char* systemBeepNotification = "com.apple.systemBeep";

void NSBeep();

// Tests: the beeps played while one lives, each as its volume.
class ScopedBeepRecorder {
 public:
  ScopedBeepRecorder();
  ~ScopedBeepRecorder();
  ScopedBeepRecorder(const ScopedBeepRecorder&) = delete;
  ScopedBeepRecorder& operator=(const ScopedBeepRecorder&) = delete;

  std::vector<float> beeps() const;

 private:
  friend void NSBeep();
  std::vector<float> beeps_;
  ScopedBeepRecorder* previous_;
};

}  // namespace platform
