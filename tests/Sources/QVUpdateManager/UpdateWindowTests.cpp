// The update window: sized to its notes, its button row, and what each button leaves behind.
#include <gtest/gtest.h>

#include "Sources/QVUpdateManager/QVUpdateWindowController.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/TextMeasurer.h"
#include "tests/Sources/QVUpdateManager/UpdateCheckFixture.h"

namespace QVUpdateManager {
namespace {

using platform::CGFloat;

// NotesMeasurer recognises the notes by this exact text, so configure() must be given the same
// constant.
constexpr const char* notes = "Faster charging.";

// The notes measure `height` points; every other text (the buttons' titles) as by default.
class NotesMeasurer : public platform::TextMeasurer {
 public:
  explicit NotesMeasurer(CGFloat height) : height_(height) {}
  platform::CGSize boundingSize(const std::string& text, const platform::NSFont& font, platform::CGSize constraint,
                                unsigned options) const override {
    // The notes take the full width they are offered, which leaves the height as the one thing a
    // case varies.
    if (text == notes) return {constraint.width, height_};
    return platform::DeterministicTextMeasurer().boundingSize(text, font, constraint, options);
  }

 private:
  CGFloat height_;
};

class UpdateWindowTest : public UpdateCheckTest {
 protected:
  // The application object and the simulated system are shared with later tests, so open windows
  // and a version set by a case must not be left behind.
  ~UpdateWindowTest() override {
    for (const auto& window : platform::NSApplication::shared().windows()) window->close();
    testsupport::useSystemVersion(*UpdateCheckMac::root, "15.0.0");
  }

  static QVUpdateWindowController::Ref configured(CGFloat notesHeight, bool showSkip = true) {
    // The measurer is in force just until this function returns, so the notes have to be measured
    // inside make() or configure(), before the caller sees the controller.
    platform::ScopedTextMeasurer measurer(std::make_shared<NotesMeasurer>(notesHeight));
    auto controller = QVUpdateWindowController::make();
    controller->configure("1.3.0", notes, showSkip);
    return controller;
  }

  static void click(const platform::NSButton::Ref& button) { button->performClick(nullptr); }
};

struct HeightCase {
  const char* system;
  CGFloat notes;
  CGFloat window;
};

TEST_F(UpdateWindowTest, WindowHeightFollowsTheNotesUpToSixHundredPoints) {
  // Around the notes come 85 points on 26.1 and 100 on 15.6, so 300 gives 385 and 400. The sum is
  // capped at 600: 514 + 85 = 599 stays, 515 + 85 and 500 + 100 reach the limit exactly, and 520
  // would give 605 or 620 and is cut.
  const HeightCase cases[] = {
      {"26.1", 300, 385}, {"15.6", 300, 400}, {"26.1", 514, 599}, {"26.1", 515, 600},
      {"15.6", 500, 600}, {"15.6", 520, 600}, {"26.1", 520, 600},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(std::string(each.system) + " notes " + std::to_string(each.notes));
    // Must come before the controller is built, as the height depends on the system version.
    testsupport::useSystemVersion(*UpdateCheckMac::root, each.system);
    auto controller = configured(each.notes);
    const auto frame = controller->window()->frame();
    EXPECT_EQ(frame.size.width, 500);
    EXPECT_EQ(frame.size.height, each.window);
    // The text keeps its measured height; what does not fit is reached by scrolling.
    EXPECT_EQ(controller->vc()->infoView()->frame().size, (platform::CGSize{460, each.notes}));
    EXPECT_FALSE(controller->vc()->scrollView()->hasVerticalScroller());
    // Centred on its screen.
    const auto screen = controller->window()->screen()->visibleFrame();
    EXPECT_NEAR(platform::CGRectGetMidX(frame), platform::CGRectGetMidX(screen), 1);
    controller->window()->close();
  }
}

TEST_F(UpdateWindowTest, ButtonsSitInOneRowBelowTheNotes) {
  auto controller = configured(300);
  const auto& vc = controller->vc();
  const auto bounds = vc->view()->bounds();
  const auto update = vc->updateBtn()->frame();
  const auto cancel = vc->cancelBtn()->frame();
  const auto skip = vc->skipBtn()->frame();
  // AppKit's origin is the lower left corner: the row sits 10 points above the bottom, with update
  // and cancel placed from the right edge and skip from the left.
  EXPECT_EQ(platform::CGRectGetMaxX(update), bounds.size.width - 20);
  EXPECT_EQ(platform::CGRectGetMaxX(cancel), update.origin.x - 5);
  EXPECT_EQ(skip.origin.x, 20);
  for (const auto& button : {update, cancel, skip}) EXPECT_EQ(button.origin.y, 10);
  // The text starts 10 points above the buttons and ends 40 below the top. At a window width of
  // 500 it is 500 - 40 = 460 wide, the width of the notes view.
  const auto text = vc->scrollView()->frame();
  EXPECT_EQ(text.origin.x, 20);
  EXPECT_EQ(text.origin.y, platform::CGRectGetMaxY(update) + 10);
  EXPECT_EQ(text.size.width, bounds.size.width - 40);
  EXPECT_EQ(platform::CGRectGetMaxY(text), bounds.size.height - 40);
  EXPECT_EQ(vc->effectView()->frame(), bounds);
}

TEST_F(UpdateWindowTest, HiddenSkipButtonLeavesTheOthersInPlace) {
  // Both windows have the same notes and system, so a difference between the frames could come
  // from the skip button alone.
  auto withSkip = configured(300, true);
  auto withoutSkip = configured(300, false);
  EXPECT_FALSE(withSkip->vc()->skipBtn()->isHidden());
  EXPECT_TRUE(withoutSkip->vc()->skipBtn()->isHidden());
  EXPECT_EQ(withoutSkip->vc()->updateBtn()->frame(), withSkip->vc()->updateBtn()->frame());
  EXPECT_EQ(withoutSkip->vc()->cancelBtn()->frame(), withSkip->vc()->cancelBtn()->frame());
}

TEST_F(UpdateWindowTest, TitleNamesTheApplicationAndTheVersion) {
  auto controller = configured(300);
  EXPECT_EQ(controller->window()->title(), "New version found: Voltmere 1.3.0");
  // An empty name leaves both of its surrounding spaces, hence two before the version.
  EXPECT_EQ(updateWindowTitle("", "1.2"), "New version found:  1.2");
}

TEST_F(UpdateWindowTest, SkipStoresTheOfferedVersionAndCloses) {
  auto controller = configured(300);
  // Shown first, so that an invisible window afterwards proves that the click closed it.
  controller->window()->makeKeyAndOrderFront(nullptr);
  click(controller->vc()->skipBtn());
  EXPECT_FALSE(controller->window()->isVisible());
  EXPECT_EQ(platform::UserDefaults::standard().string("QVUpdateSkipVersion"), "1.3.0");

  // Without a version the skipped one is forgotten.
  auto unversioned = configured(300);
  // configure() has already set 1.3.0 here, so the version is cleared by hand. The 1.3.0 stored by
  // the first click must still be there, or its removal would not show.
  unversioned->vc()->setNewVersion(std::nullopt);
  click(unversioned->vc()->skipBtn());
  EXPECT_EQ(platform::UserDefaults::standard().string("QVUpdateSkipVersion"), std::nullopt);
}

TEST_F(UpdateWindowTest, SkippedVersionIsNotOfferedAgainInTheBackground) {
  auto& manager = QVUpdateManager::shared();
  manager.set(appID, std::nullopt, std::nullopt, true);
  serveLookup(lookupReply("1.3.0"));
  manager.checkAppStoreUpdates(true);
  ASSERT_EQ(settle().offers.size(), 1U);
  auto window = platform::NSApplication::shared().keyWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  auto vc = std::dynamic_pointer_cast<QVUpdateViewController>(window->contentViewController());
  ASSERT_NE(vc, nullptr);
  EXPECT_FALSE(vc->skipBtn()->isHidden());
  click(vc->skipBtn());

  // The same 1.3.0 is still served; the version stored by the click is what holds the offer back.
  manager.checkAppStoreUpdates(true);
  EXPECT_TRUE(settle().offers.empty());
}

TEST_F(UpdateWindowTest, UpdateOpensTheStorePageAndCloses) {
  auto& manager = QVUpdateManager::shared();
  // configure() receives no address; the button takes the store page from the shared manager.
  manager.setAppStoreUrl("macappstore://apps.apple.com/cn/app/id" + std::string(appID));
  auto controller = configured(300);
  controller->window()->makeKeyAndOrderFront(nullptr);
  click(controller->vc()->updateBtn());
  EXPECT_FALSE(controller->window()->isVisible());
  EXPECT_EQ(settle().opened, std::vector<std::string>{"macappstore://apps.apple.com/cn/app/id1512345678"});

  // Nothing to open: the window still closes.
  manager.setAppStoreUrl(std::nullopt);
  auto unaddressed = configured(300);
  unaddressed->window()->makeKeyAndOrderFront(nullptr);
  click(unaddressed->vc()->updateBtn());
  EXPECT_FALSE(unaddressed->window()->isVisible());
  // The address opened by the first click is not repeated: settle() reports what has happened
  // since the previous call.
  EXPECT_TRUE(settle().opened.empty());
}

TEST_F(UpdateWindowTest, CancelOnlyCloses) {
  auto controller = configured(300);
  controller->window()->makeKeyAndOrderFront(nullptr);
  click(controller->vc()->cancelBtn());
  EXPECT_FALSE(controller->window()->isVisible());
  // Nothing is stored, so unlike skip this leaves the version open to be offered again.
  EXPECT_EQ(platform::UserDefaults::standard().string("QVUpdateSkipVersion"), std::nullopt);
  EXPECT_TRUE(settle().opened.empty());
}

}  // namespace
}  // namespace QVUpdateManager
