// The alert volume: stored in the global domain, checked, announced; and the recorded beep.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/appkit/NSBeep.h"
#include "platform/audiotoolbox/AudioServices.h"
#include "platform/corefoundation/DistributedNotificationCenter.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/Preferences.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// Drives the alert volume through the C property calls and checks what each call leaves behind:
// the stored preference, the recorded writes and the notifications. The fixture routes distributed
// notifications through a loopback transport and collects their names in posted_. Delivery goes
// through the manual dispatch, so a test calls runUntilIdle() before it looks at posted_.
class AudioServicesTest : public ::testing::Test {
 protected:
  AudioServicesTest() {
    // No name filter, so volume changes and beeps both land in posted_.
    observer_ = DistributedNotificationCenter::defaultCenter().addObserver(
        std::nullopt, Value(), [this](const Notification& notification) { posted_.push_back(notification.name); });
  }
  // The callback holds this, so it is removed before posted_ and the transport are destroyed.
  ~AudioServicesTest() override { DistributedNotificationCenter::defaultCenter().removeObserver(*observer_); }

  static OSStatus read(float& volume) {
    std::uint32_t size = sizeof volume;
    return AudioServicesGetProperty(kAudioServicesPropertySystemAlertVolume, 0, nullptr, &size, &volume);
  }
  static OSStatus write(float volume) {
    return AudioServicesSetProperty(kAudioServicesPropertySystemAlertVolume, 0, nullptr, sizeof volume, &volume);
  }

  testsupport::TemporaryRoot root_;
  // Declared before transport_, which is built from it.
  std::shared_ptr<LoopbackNotificationTransport> loopback_ = std::make_shared<LoopbackNotificationTransport>();
  ScopedNotificationTransport transport_{loopback_};
  ScopedManualDispatch dispatch_;
  AlertVolume::ScopedAudioServices services_;
  std::vector<std::string> posted_;
  std::shared_ptr<Object> observer_;
};

TEST_F(AudioServicesTest, TheVolumeLivesInTheGlobalDomain) {
  float volume = 0;
  ASSERT_EQ(read(volume), kAudioServicesNoError);
  // Nothing is stored yet, so this is the default, full volume.
  EXPECT_EQ(volume, 1.0f);
  ASSERT_EQ(write(0.25f), kAudioServicesNoError);
  dispatch_.runUntilIdle();
  EXPECT_EQ(posted_, std::vector<std::string>{alertVolumeChangedNotification});
  // 0.25 is exact in both float and double, so the stored number can be compared for equality.
  EXPECT_EQ(UserDefaults(UserDefaults::globalDomainName).persistentDomain(UserDefaults::globalDomainName)
                ->at(alertVolumePreferenceKey),
            Value(0.25));
  ASSERT_EQ(read(volume), kAudioServicesNoError);
  EXPECT_EQ(volume, 0.25f);
  EXPECT_EQ(services_.writes(), std::vector<float>{0.25f});
}

TEST_F(AudioServicesTest, RefusesBadValuesAndRequests) {
  // NaN is the tricky one: it is neither below 0 nor above 1, so a test for values outside the
  // range would let it pass.
  for (float bad : {-0.1f, 1.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    EXPECT_NE(write(bad), kAudioServicesNoError) << bad;
  const float volume = 0.5f;
  EXPECT_EQ(AudioServicesSetProperty(0x12345678, 0, nullptr, sizeof volume, &volume),
            kAudioServicesUnsupportedPropertyError);
  // The size must be that of a float, 4 bytes; 8 is refused.
  EXPECT_EQ(AudioServicesSetProperty(kAudioServicesPropertySystemAlertVolume, 0, nullptr, 8, &volume),
            kAudioServicesBadPropertySizeError);
  // Deliver whatever is pending first; otherwise an empty posted_ would prove nothing.
  dispatch_.runUntilIdle();
  EXPECT_TRUE(posted_.empty());
  EXPECT_TRUE(services_.writes().empty());
}

TEST_F(AudioServicesTest, TestsChooseTheReadStatus) {
  services_.setReadStatus(-42);
  // 7 is outside the valid range, so finding it again shows that a failed read leaves the caller's
  // variable alone.
  float volume = 7;
  EXPECT_EQ(read(volume), -42);
  EXPECT_EQ(volume, 7);
  testsupport::setGlobalPreference(alertVolumePreferenceKey, "loud");
  // Ends the forced status. The stored text "loud" is no number, and the read then succeeds with
  // the default 1.0.
  services_.setReadStatus(std::nullopt);
  ASSERT_EQ(read(volume), kAudioServicesNoError);
  EXPECT_EQ(volume, 1.0f);
}

TEST_F(AudioServicesTest, TheReaderGivesTheVolumeOrReportsTheFailedRead) {
  std::vector<OSStatus> reported;
  auto report = [&](OSStatus status) { reported.push_back(status); };
  ASSERT_EQ(write(0.25f), kAudioServicesNoError);
  EXPECT_EQ(AlertVolume::read(report), 0.25f);
  EXPECT_TRUE(reported.empty());
  services_.setReadStatus(-42);
  // NaN equals nothing, itself included, hence isnan.
  EXPECT_TRUE(std::isnan(AlertVolume::read(report)));
  EXPECT_EQ(reported, std::vector<OSStatus>{-42});
}

TEST_F(AudioServicesTest, ABeepIsRecordedAtItsVolumeAndAnnounced) {
  ScopedBeepRecorder beeps;
  write(0.5f);
  NSBeep();
  // Volume zero is silent but still counts as a beep, both recorded and announced.
  write(0.0f);
  NSBeep();
  dispatch_.runUntilIdle();
  EXPECT_EQ(beeps.beeps(), (std::vector<float>{0.5f, 0.0f}));
  // Counted by name, because the two writes put their own notifications in the same list.
  EXPECT_EQ(std::count(posted_.begin(), posted_.end(), systemBeepNotification), 2);
}

}  // namespace
}  // namespace platform
