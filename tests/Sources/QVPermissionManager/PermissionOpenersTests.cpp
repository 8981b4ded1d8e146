/*
 * Checks what the manager's three openers do to the system: which settings pane each opens,
 * whether a mouse event is posted and whether an image of the screen is requested. The tests call
 * the openers directly or by selector name, then read the fixture's recorders for URLs and events.
 * Because the image requests are counted for the whole process, they are compared with a count
 * taken beforehand.
 */
#include "Sources/QVPermissionManager/QVPermissionManager.h"
#include "platform/appkit/UIDriver.h"
#include "platform/coregraphics/CGEvent.h"
#include "platform/coregraphics/CGWindowList.h"
#include "platform/foundation/PropertyList.h"
#include "tests/Sources/QVPermissionManager/PermissionFixture.h"
#include "tests/support/GeometryPrinting.h"

namespace QVPermissionManager::testing {
namespace {

class PermissionOpenersTest : public PermissionFixture {
 protected:
  const std::shared_ptr<QVPermissionManager>& manager_ = QVPermissionManager::shared();
};

TEST_F(PermissionOpenersTest, AccessibilityOpensItsPaneThenLetsTheMouseGoWhereThePointerIs) {
  platform::UIDriver driver;
  driver.moveMouse(platform::CGPoint{320, 240});
  // Reads the pointer back through Core Graphics, in the coordinates of the posted event, instead
  // of assuming that they equal the 320, 240 given to the driver.
  const platform::CGPoint pointer = platform::CGEventGetLocation(platform::CGEventCreate(nullptr));
  manager_->openPrivacyAccessibilitySetting();
  EXPECT_EQ(openedURLs(), std::vector<std::string>{accessibilityPane});
  auto posted = events_.posted();
  // Exactly one event: a button release without a press before it.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].tap, platform::kCGHIDEventTap);
  EXPECT_EQ(posted[0].event.type(), platform::kCGEventLeftMouseUp);
  EXPECT_EQ(posted[0].event.integerValueField(platform::kCGMouseEventButtonNumber), platform::kCGMouseButtonLeft);
  EXPECT_EQ(posted[0].event.location(), pointer);
}

TEST_F(PermissionOpenersTest, WithoutEventsThePaneStillOpensAndNothingIsPosted) {
  // The event is an extra; failing to create it must not keep the pane from opening.
  events_.registry().setFailsEventCreation(true);
  manager_->openPrivacyAccessibilitySetting();
  EXPECT_EQ(openedURLs(), std::vector<std::string>{accessibilityPane});
  EXPECT_TRUE(events_.posted().empty());
}

TEST_F(PermissionOpenersTest, ScreenRecordingAsksForAOnePointImageWhichListsTheApplicationThenOpensThePane) {
  // Withholding another service is enough to create the facts, without making an entry for Screen
  // Recording that would spoil the last check.
  grant(platform::kTCCServiceAccessibility, false);  // the privacy database is there
  const auto before = platform::CGWindowListImageRequests().size();
  manager_->openScreenCaptureSetting();
  auto requests = platform::CGWindowListImageRequests();
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_EQ(requests.back(), platform::CGRectMake(0, 0, 1, 1));
  EXPECT_EQ(openedURLs(), std::vector<std::string>{screenCapturePane});
  auto facts = platform::PropertyList::readFile(root_.host(platform::privacyFactsPath));
  ASSERT_TRUE(facts);
  // The image request itself enters the application under the service with the value false:
  // listed, but not granted.
  EXPECT_EQ(*facts->find(platform::kTCCServiceScreenCapture)->find("com.example.permissions"), platform::Value(false));
  EXPECT_TRUE(events_.posted().empty());
}

TEST_F(PermissionOpenersTest, FullDiskAccessOnlyOpensItsPane) {
  manager_->openFullDiskAccessSetting();
  EXPECT_EQ(openedURLs(), std::vector<std::string>{fullDiskAccessPane});
  EXPECT_TRUE(events_.posted().empty());
}

TEST_F(PermissionOpenersTest, TheOpenersAnswerByTheirSelectorNamesAndNothingElseDoes) {
  // The order matters, as the URLs are compared as a sequence in the order of the calls.
  const std::pair<const char*, const char*> openers[] = {{"openPrivacyAccessibilitySetting", accessibilityPane},
                                                         {"openFullDiskAccessSetting", fullDiskAccessPane},
                                                         {"openScreenCaptureSetting", screenCapturePane}};
  std::vector<std::string> expected;
  for (const auto& [selector, pane] : openers) {
    EXPECT_TRUE(manager_->respondsToSelector(selector)) << selector;
    manager_->performSelector(selector);
    expected.push_back(pane);
  }
  EXPECT_EQ(openedURLs(), expected);
  // Selector names must match in full. A trailing colon makes a different selector, and a method
  // of the manager that is not an opener does not answer either. Performing an unknown one does
  // nothing, so the list of URLs stays the same.
  for (const char* other : {"", "openSetting", "getFullDiskAccessIsEnabled", "openFullDiskAccessSetting:"}) {
    EXPECT_FALSE(manager_->respondsToSelector(other)) << other;
    manager_->performSelector(other);
  }
  EXPECT_EQ(openedURLs(), expected);
}

TEST_F(PermissionOpenersTest, OneSharedManagerWithoutATutorialLink) {
  EXPECT_EQ(QVPermissionManager::shared(), manager_);
  // Each make() returns a manager of its own, so a link set on the shared one does not show up
  // here.
  EXPECT_EQ(QVPermissionManager::make()->tutorialLink, std::nullopt);
  EXPECT_NE(QVPermissionManager::make(), manager_);
}

}  // namespace
}  // namespace QVPermissionManager::testing
