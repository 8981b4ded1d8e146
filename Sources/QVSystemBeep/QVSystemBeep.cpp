/*
 * Keeps a remembered alert volume so that a mute can be undone. Construction reads the first
 * value; afterwards an alert-volume notification passes through a delayed block on the main queue
 * to a shell read, whose number replaces the remembered one unless a mute is in force. Muting and
 * setting write to the system without touching the remembered value, and unmuting writes that
 * value back. Beep notifications take a separate, shorter path straight to the handler.
 */
#include "Sources/QVSystemBeep/QVSystemBeep.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/audiotoolbox/AudioServices.h"
#include "platform/corefoundation/DistributedNotificationCenter.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/CallCopy.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UTF16Text.h"

namespace QVSystemBeep {
namespace {

constexpr float mutedVolume = 0.001f;
constexpr double rereadDelaySeconds = 0.5;
// A shell that has not answered by then is stuck; the main queue waits for it meanwhile.
constexpr double rereadTimeLimitSeconds = 5.0;
constexpr const char* systemBeepNotificationName = "com.apple.systemBeep";
constexpr const char* rereadCommand = "defaults read -g com.apple.sound.beep.volume";

void printLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Stdout is usually block-buffered when it goes to a file or pipe, so the flush makes the line
  // appear at once.
  std::fflush(stdout);
}

std::string trimmed(const std::string& text) {
  constexpr const char* whitespace = " \t\n\r\v\f";
  const auto first = text.find_first_not_of(whitespace);
  // For blank text `first` is npos, and substr would throw on it.
  if (first == std::string::npos) return {};
  // For " 0.5\n" the first kept index is 1 and the last is 3, so the length is 3 - 1 + 1 = 3 and
  // "0.5" remains.
  return text.substr(first, text.find_last_not_of(whitespace) - first + 1);
}

// Text that is not valid UTF-8 decodes to nothing.
std::string decodedUTF8(const std::string& bytes) {
  return platform::UTF16Text::isValidUTF8(bytes) ? bytes : std::string();
}

// The whole text as a finite number, read in the C locale.
std::optional<float> finiteNumber(const std::string& text) {
  float value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // `stop != end` refuses trailing text such as "0.5x". from_chars also accepts "inf" and "nan",
  // hence the isfinite test; it skips no leading whitespace, so the caller trims first.
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

QVSystemBeep& QVSystemBeep::shared() {
  // The pointer is never deleted, so the instance stays valid even while other statics are
  // destroyed at exit.
  static auto* instance = new std::shared_ptr<QVSystemBeep>(make());
  return **instance;
}

std::shared_ptr<QVSystemBeep> QVSystemBeep::make() {
  std::shared_ptr<QVSystemBeep> instance(new QVSystemBeep());
  // Observing starts only once a shared_ptr owns the object, because a volume notification leads
  // to shared_from_this(), which throws without an owner.
  instance->observeSystemNotifications();
  return instance;
}

QVSystemBeep::QVSystemBeep() { beepVolumeValue_ = getSystemBeepVolume(); }

QVSystemBeep::~QVSystemBeep() { platform::DistributedNotificationCenter::defaultCenter().removeObserver(*this); }

void QVSystemBeep::observeSystemNotifications() {
  auto& center = platform::DistributedNotificationCenter::defaultCenter();
  center.addObserver(
      *this,
      [](platform::Object& observer, const platform::Notification& notification) {
        static_cast<QVSystemBeep&>(observer).systemBeepNotification(notification);
      },
      systemBeepNotificationName);
  center.addObserver(
      *this,
      [](platform::Object& observer, const platform::Notification& notification) {
        static_cast<QVSystemBeep&>(observer).alertVolumeChanged(notification);
      },
      platform::alertVolumeChangedNotification);
}

void QVSystemBeep::closeSystemBeep() {
  // Without this flag a re-read after the mute would replace a remembered 0.6 with 0.001, and
  // openSystemBeep would then restore near silence.
  muted_ = true;
  writeVolume(mutedVolume);
}

void QVSystemBeep::openSystemBeep() {
  muted_ = false;
  if (std::isfinite(beepVolumeValue_)) writeVolume(beepVolumeValue_);
}

float QVSystemBeep::getSystemBeepVolume() const {
  return platform::AlertVolume::read(
      [](platform::OSStatus status) { printLine("Error getting alert volume: " + std::to_string(status)); });
}

void QVSystemBeep::setSystemBeepVolume(float volume) {
  muted_ = false;
  writeVolume(volume);
}

void QVSystemBeep::writeVolume(float volume) {
  // The status is of no use to the caller: a refused volume simply stays as it was.
  platform::AudioServicesSetProperty(platform::kAudioServicesPropertySystemAlertVolume, 0, nullptr, sizeof volume,
                                     &volume);
}

// Through a copy: the handler may replace or clear itself while it runs.
void QVSystemBeep::systemBeepNotification(const platform::Notification&) {
  if (receivedBeepHandler_) platform::callCopy(receivedBeepHandler_);
}

void QVSystemBeep::alertVolumeChanged(const platform::Notification&) { refreshSystemBeepVolume(); }

// A burst of changes leads to one re-read, half a second after the last of them.
void QVSystemBeep::refreshSystemBeepVolume() {
  const long change = ++changeCounter_;
  // A waiting block holds only a weak reference, so it doesn't keep the object alive.
  std::weak_ptr<QVSystemBeep> weak = std::static_pointer_cast<QVSystemBeep>(shared_from_this());
  platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(rereadDelaySeconds), [weak, change] {
    auto self = weak.lock();
    // Three quick changes queue blocks holding 1, 2 and 3; the first two find the counter at 3 and
    // leave, and the third reads.
    if (!self || self->changeCounter_ != change) return;
    self->rereadVolume();
    self->changeCounter_ = 0;
  });
}

void QVSystemBeep::rereadVolume() {
  platform::Process shell("/bin/bash", {"-c", rereadCommand});
  const auto clock = platform::Clock::shared();
  const auto deadline = clock->now() + platform::durationFromSeconds(rereadTimeLimitSeconds);
  shell.setDeadline([clock, deadline] { return clock->now() >= deadline; });
  if (!shell.run()) {
    printLine("❌ refreshSystemBeepVolume' 发生错误: " + shell.launchError());
    return;
  }
  const std::string output = trimmed(decodedUTF8(shell.standardOutput()));
  const std::string error = trimmed(decodedUTF8(shell.standardError()));
  const bool exited = shell.terminationReason() == platform::Process::TerminationReason::Exit;
  // The status counts as an exit code only after a normal exit, so both are checked.
  if (!exited || shell.terminationStatus() != 0) {
    printLine("❌ refreshSystemBeepVolume 执行失败: " + error);
    return;
  }
  printLine("✅ refreshSystemBeepVolume 执行成功: " + output);
  if (muted_) return;
  // Output that isn't a finite number leaves the previous level in place.
  if (auto volume = finiteNumber(output)) beepVolumeValue_ = *volume;
}

}  // namespace QVSystemBeep
