/*
 * Checks the onboarding window and its rows: layout, texts, buttons, handlers and the way the rows
 * follow the grants. Most tests build the window directly with showWindow(), without a poll, and
 * call refreshAuthState() themselves where the manager's tick would do it. The grants are plain
 * flags behind replacement probes, so a test sets a flag and then refreshes. Clicks go through the
 * driver, and their effects are read from the recorders of URLs and events or from local counters.
 * The tutorial link lives in the shared manager, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Sources/QVPermissionManager/PermissionProbes.h"
#include "Sources/QVPermissionManager/QVPermissionItem.h"
#include "Sources/QVPermissionManager/QVPermissionManager.h"
#include "Sources/QVPermissionManager/QVPermissionWindowController.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSApplicationDelegate.h"
#include "platform/appkit/Snapshot.h"
#include "platform/appkit/UIDriver.h"
#include "tests/Sources/QVPermissionManager/PermissionFixture.h"
#include "tests/support/PrivateBus.h"

namespace QVPermissionManager::testing {
namespace {

using platform::CGFloat;
using platform::CGPixel;
using platform::CGRectMake;
using platform::NSControlStateValueOff;
using platform::NSControlStateValueOn;

// Grants as the test sets them, read at every probe.
class Grants : public PermissionProbes {
 public:
  bool accessibility() override { return accessibilityGranted; }
  bool fullDiskAccess() override { return fullDiskAccessGranted; }
  bool screenCapture() override { return screenCaptureGranted; }

  // Setting a flag changes nothing on screen until a row is asked to update its state.
  bool accessibilityGranted = false;
  bool fullDiskAccessGranted = false;
  bool screenCaptureGranted = false;
};

QVPermissionModel::Ref model(QVPermissionAuthType type, std::string desc = "") {
  return QVPermissionModel::make(type, std::move(desc));
}

// The layout test takes its first one, two or three entries from here, so the list must hold at
// least three.
const std::vector<QVPermissionAuthType> allKinds{QVPermissionAuthType::accessibility,
                                                 QVPermissionAuthType::fullDiskAccess,
                                                 QVPermissionAuthType::screenCapture};

class PermissionWindow : public PermissionFixture {
 protected:
  // The shared manager outlives the tests, and the window reads the link while it is being made; a
  // link left over would show the tutorial button in another test.
  PermissionWindow() { QVPermissionManager::shared()->tutorialLink.reset(); }
  ~PermissionWindow() override { QVPermissionManager::shared()->tutorialLink.reset(); }

  // A window listing the models, laid out and shown.
  QVPermissionWindowController::Ref showWindow(std::vector<QVPermissionModel::Ref> models) {
    // The models must be set before reloadItems(), which makes one row for each and fits the
    // window to them. The window is shown last, at its final size.
    auto controller = QVPermissionWindowController::make();
    const auto& vc = controller->permissionVc();
    vc->authTypes = std::move(models);
    vc->reloadItems();
    controller->window()->makeKeyAndOrderFront(nullptr);
    return controller;
  }

  // Gives the rows in the order of the subviews, which is the order of the models, and passes over
  // views that are not rows.
  static std::vector<QVPermissionItem::Ref> rows(QVPermissionViewController& vc) {
    std::vector<QVPermissionItem::Ref> found;
    for (const auto& subview : vc.box()->contentView()->subviews())
      if (auto row = std::dynamic_pointer_cast<QVPermissionItem>(subview)) found.push_back(row);
    return found;
  }

  // Declared before the scope object that refers to it, so that it outlives the replacement.
  Grants grants;
  ScopedPermissionProbes probes{grants};
  platform::UIDriver driver;
};

TEST_F(PermissionWindow, TheWindowIsAFloatingTitledPanelNamedAfterTheApplication) {
  auto controller = QVPermissionWindowController::make();
  const auto& window = controller->window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->styleMask(), 0x8007u);
  EXPECT_EQ(window->level(), platform::NSFloatingWindowLevel);
  EXPECT_EQ(window->title(), "Permissions Permissions") << "the format \"%@ Permissions\" with the name";
  EXPECT_TRUE(window->titlebarAppearsTransparent());
  EXPECT_TRUE(window->standardWindowButton(platform::NSWindowButton::Zoom)->isHidden());
  EXPECT_FALSE(window->isOpaque());
  EXPECT_TRUE(window->isMovableByWindowBackground());
  EXPECT_EQ(window->frame().size, (platform::CGSize{600, 300})) << "the root view's size, before any rows";
  // The cast picks the delegate part of the controller, since a base class's address can differ
  // from that of the whole object.
  EXPECT_EQ(window->delegate().get(), static_cast<platform::NSWindowDelegate*>(controller.get()));
  EXPECT_EQ(window->contentViewController(), controller->permissionVc());
  EXPECT_FALSE(window->isVisible()) << "made, not shown";
}

// A row adds 75 points: 50 for itself and 25 for the gap. The box is 25 + 75 times the rows, so
// 100, 175 and 250, and the window is 180 higher than the box. One row therefore makes the window
// lower than the 300 points it starts with.
TEST_F(PermissionWindow, TheWindowAndTheBoxGrowWithTheRows) {
  struct Case {
    std::size_t rows;
    CGFloat window;
    CGFloat box;
  };
  for (const Case& c : {Case{1, 280, 100}, Case{2, 355, 175}, Case{3, 430, 250}}) {
    SCOPED_TRACE(c.rows);
    auto controller = QVPermissionWindowController::make();
    const auto& window = controller->window();
    const auto before = window->frame();
    const auto& vc = controller->permissionVc();
    for (std::size_t index = 0; index < c.rows; ++index) vc->authTypes.push_back(model(allKinds[index]));
    // Counting from here shows that reloadItems() lays the view out exactly once and before it
    // returns, so the frames can be read right away.
    const auto layouts = vc->view()->layoutCount();
    vc->reloadItems();
    EXPECT_EQ(vc->view()->layoutCount(), layouts + 1) << "laid out for the new rows";
    EXPECT_EQ(window->frame().size.height, c.window);
    EXPECT_EQ(window->frame().size.width, before.size.width);
    EXPECT_EQ(window->frame().origin, before.origin) << "the origin stays where centring put it";
    EXPECT_EQ(vc->box()->frame().size.height, c.box);
    EXPECT_EQ(rows(*vc).size(), c.rows);
    // The root view's y grows downwards, so the buttons stand 10 points below the lower edge of
    // the box. They are placed from the right: skip ends level with the box, and quit ends 5
    // points before skip.
    const CGFloat buttonsY = platform::CGRectGetMaxY(vc->box()->frame()) + 10;
    EXPECT_EQ(vc->skipBtn()->frame().origin.y, buttonsY);
    EXPECT_EQ(platform::CGRectGetMaxX(vc->skipBtn()->frame()), platform::CGRectGetMaxX(vc->box()->frame()));
    EXPECT_EQ(platform::CGRectGetMaxX(vc->quitBtn()->frame()), vc->skipBtn()->frame().origin.x - 5);
    EXPECT_LE(platform::CGRectGetMaxY(vc->skipBtn()->frame()), c.window) << "the buttons fit in the window";
  }
}

TEST_F(PermissionWindow, TheFirstModelIsTheTopRow) {
  const std::vector<QVPermissionModel::Ref> models{model(QVPermissionAuthType::screenCapture),
                                                   model(QVPermissionAuthType::accessibility),
                                                   model(QVPermissionAuthType::fullDiskAccess)};
  auto controller = showWindow(models);
  const auto listed = rows(*controller->permissionVc());
  ASSERT_EQ(listed.size(), 3u);
  // The top row of three lies at 25 + 2 * 75 = 175 and each following one 75 lower. The 25 points
  // left above the top row complete the box height of 250.
  const CGFloat expectedY[] = {175, 100, 25};  // the content view is not flipped: 175 is the top
  for (std::size_t index = 0; index < listed.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(listed[index]->model(), models[index]) << "the row shares the model";
    EXPECT_EQ(listed[index]->frame(), CGRectMake(30, expectedY[index], 460, 50));
  }
  // The icon is centred in the row without a note: (50 - 20) / 2 = 15.
  EXPECT_EQ(listed[0]->iconView()->frame(), CGRectMake(0, 15, 20, 20)) << "each row is laid out in its place";
  // Screen coordinates grow upwards, so a greater y means a higher row. This checks the order as
  // the user sees it, whichever way the views in between are flipped.
  const auto screen = [](const platform::NSView& view) { return platform::UIDriver::screenPoint(view).y; };
  EXPECT_GT(screen(*listed[0]), screen(*listed[1]));
  EXPECT_GT(screen(*listed[1]), screen(*listed[2]));
}

// One granted row and one of kind none show that the second alone keeps the handler from being
// called. A window with such a row cannot finish through grants.
TEST_F(PermissionWindow, ARowWithoutAPermissionStaysMissingAndItsButtonDoesNothing) {
  grants = {};
  grants.accessibilityGranted = true;
  auto controller = showWindow({model(QVPermissionAuthType::accessibility), model(QVPermissionAuthType::none)});
  const auto& vc = controller->permissionVc();
  int passed = 0;
  vc->allAuthPassedHandler = [&] { ++passed; };
  const auto row = rows(*vc).at(1);
  EXPECT_EQ(row->iconView()->image(), nullptr);
  EXPECT_EQ(row->checkBtn()->title(), "");
  EXPECT_EQ(row->checkBtn()->state(), NSControlStateValueOff);
  EXPECT_FALSE(row->authBtn()->isHidden());
  driver.click(*row->authBtn());
  EXPECT_TRUE(openedURLs().empty());
  EXPECT_TRUE(events_.posted().empty());
  vc->refreshAuthState();
  EXPECT_EQ(passed, 0) << "a row without a permission is never granted";
  EXPECT_EQ(rows(*vc).at(0)->checkBtn()->state(), NSControlStateValueOn);
}

TEST_F(PermissionWindow, ARowWithoutAModelActsAsARowWithoutAPermission) {
  // With everything granted, a false answer can only come from the missing model.
  grants.accessibilityGranted = grants.fullDiskAccessGranted = grants.screenCaptureGranted = true;
  auto row = QVPermissionItem::make(CGRectMake(0, 0, 400, 50));
  row->updateUI();
  EXPECT_FALSE(row->updateAuthState());
  row->checkBtn()->performClick(nullptr);
  row->authBtn()->performClick(nullptr);
  EXPECT_TRUE(openedURLs().empty());
  EXPECT_EQ(row->checkBtn()->state(), NSControlStateValueOff);

  auto vc = std::make_shared<QVPermissionViewController>();
  // The row is put into the box by hand, past reloadItems(), because refreshAuthState() goes by
  // the rows it finds there and not by authTypes.
  vc->box()->contentView()->addSubview(row);
  int passed = 0;
  vc->allAuthPassedHandler = [&] { ++passed; };
  vc->refreshAuthState();
  EXPECT_EQ(passed, 0);
}

// A click on a checkbox normally toggles it. Here the state stands for the grant, so the row must
// put it back and treat the click as a wish to open the pane.
TEST_F(PermissionWindow, ClickingACheckboxLeavesItAsItWasAndOpensThePane) {
  grants.accessibilityGranted = true;
  auto controller = showWindow({model(QVPermissionAuthType::accessibility), model(QVPermissionAuthType::fullDiskAccess)});
  const auto listed = rows(*controller->permissionVc());
  struct Case {
    std::size_t row;
    platform::NSControlStateValue state;
    const char* pane;
    // Counts over the whole test, not for one click: the second case expects 1 again because the
    // Full Disk Access pane adds no event.
    std::size_t events;  // the Accessibility pane comes with a mouse-up at the pointer
  };
  for (const Case& c : {Case{0, NSControlStateValueOn, accessibilityPane, 1},
                        Case{1, NSControlStateValueOff, fullDiskAccessPane, 1}}) {
    SCOPED_TRACE(c.pane);
    driver.click(*listed[c.row]->checkBtn());
    EXPECT_EQ(listed[c.row]->checkBtn()->state(), c.state);
    EXPECT_EQ(openedURLs().back(), c.pane);
    EXPECT_EQ(events_.posted().size(), c.events);
  }
  EXPECT_EQ(openedURLs().size(), 2u);
}

TEST_F(PermissionWindow, TheAuthorizeButtonShowsOnlyWhileThePermissionIsMissing) {
  auto controller = showWindow({model(QVPermissionAuthType::screenCapture)});
  const auto& vc = controller->permissionVc();
  const auto row = rows(*vc).at(0);
  EXPECT_EQ(row->iconView()->image()->size(), (platform::CGSize{40, 40})) << "the kind's icon from the bundle";
  EXPECT_EQ(row->checkBtn()->title(), "Screen Recording");
  EXPECT_EQ(row->authBtn()->title(), "Authorize");
  EXPECT_FALSE(row->authBtn()->isHidden());
  driver.click(*row->authBtn());
  EXPECT_EQ(openedURLs(), std::vector<std::string>{screenCapturePane});

  int passed = 0;
  vc->allAuthPassedHandler = [&] { ++passed; };
  grants.screenCaptureGranted = true;
  // Refreshing probes every row, updates both controls and then calls the handler, as the only row
  // is granted.
  vc->refreshAuthState();
  EXPECT_EQ(passed, 1);
  EXPECT_EQ(row->checkBtn()->state(), NSControlStateValueOn);
  EXPECT_TRUE(row->authBtn()->isHidden());
  grants.screenCaptureGranted = false;
  // A row can also go back: a withdrawn grant clears the checkbox and brings the button back on
  // the same row object.
  EXPECT_FALSE(row->updateAuthState());
  EXPECT_EQ(row->checkBtn()->state(), NSControlStateValueOff);
  EXPECT_FALSE(row->authBtn()->isHidden());
  EXPECT_EQ(rows(*vc).at(0), row) << "refreshing changes the rows' states, never the rows";
}

TEST_F(PermissionWindow, ARowPlacesItsNoteBelowTheTitleOrCentresWithoutOne) {
  struct Case {
    const char* desc;
    const char* note;
    bool noteShown;
  };
  // The model keeps the plain description; the asterisk is added when the label is filled.
  for (const Case& c : {Case{"", "", false}, Case{"Reads the battery log", "*Reads the battery log", true}}) {
    SCOPED_TRACE(c.desc);
    auto row = QVPermissionItem::make(CGRectMake(0, 0, 400, 50));
    row->setModel(model(QVPermissionAuthType::fullDiskAccess, c.desc));
    row->updateUI();
    // The row is in no window, so nothing lays it out unless the test does.
    row->layout();
    EXPECT_EQ(row->infoLabel()->stringValue(), c.note);
    const CGFloat checkHeight = row->checkBtn()->frame().size.height;
    if (c.noteShown) {
      EXPECT_EQ(row->iconView()->frame(), CGRectMake(0, 0, 20, 20));
      // The icon fills 0 to 20, so its middle is at 10, and the checkbox is centred on that line
      // whatever height its font gives it.
      EXPECT_EQ(row->checkBtn()->frame().origin, (platform::CGPoint{30, 10 - checkHeight / 2}));
      EXPECT_EQ(row->infoLabel()->frame().origin, (platform::CGPoint{30, 30}));
    } else {
      EXPECT_EQ(row->iconView()->frame(), CGRectMake(0, 15, 20, 20));
      EXPECT_EQ(row->checkBtn()->frame().origin, (platform::CGPoint{30, 15}));
    }
    const auto button = row->authBtn()->frame();
    EXPECT_EQ(platform::CGRectGetMaxX(button), 400);
    // The button keeps to the middle of the 50-point row, 25, with or without a note, and ends at
    // the right edge, 400.
    EXPECT_EQ(button.origin.y, 25 - button.size.height / 2);
  }
}

// The button's visibility is decided once, when the window is made. Opening the tutorial is
// different: it reads the link at the moment of the call, as the second half shows with a
// controller made before the link was set.
TEST_F(PermissionWindow, TheTutorialButtonIsSettledWhenTheWindowIsMade) {
  struct Case {
    std::optional<std::string> link;
    bool shown;
  };
  for (const Case& c : {Case{std::nullopt, false}, Case{"", false}, Case{"https://example.com/how", true}}) {
    SCOPED_TRACE(c.link.value_or("none"));
    auto& manager = *QVPermissionManager::shared();
    manager.tutorialLink = c.link;
    auto controller = showWindow({model(QVPermissionAuthType::accessibility)});
    const auto& button = controller->permissionVc()->lookBtn();
    EXPECT_EQ(button->isHidden(), !c.shown);
    manager.tutorialLink = "https://example.com/later";
    EXPECT_EQ(button->isHidden(), !c.shown) << "a link set later changes nothing";
    controller->close();
  }
  platform::NSWorkspace::Recorder recorder;
  auto vc = std::make_shared<QVPermissionViewController>();
  for (const char* link : {"https://example.com/how", ""}) {
    QVPermissionManager::shared()->tutorialLink = link;
    vc->lookTutorialVideo();
  }
  QVPermissionManager::shared()->tutorialLink.reset();
  vc->lookTutorialVideo();
  ASSERT_EQ(recorder.openedURLs().size(), 1u) << "an empty link is no address, and none opens nothing";
  EXPECT_EQ(recorder.openedURLs()[0].absoluteString(), "https://example.com/how");
}

// With no rows there is none missing, so the handler is called. Rows must therefore be loaded
// before the first refresh, or the permissions would be reported as granted without a probe.
TEST_F(PermissionWindow, RefreshingWithoutRowsReportsAllGrantedAtOnce) {
  auto vc = std::make_shared<QVPermissionViewController>();
  int passed = 0;
  vc->allAuthPassedHandler = [&] { ++passed; };
  vc->refreshAuthState();
  EXPECT_EQ(passed, 1);
  auto silent = std::make_shared<QVPermissionViewController>();
  silent->refreshAuthState();  // no handler: nothing to call
}

TEST_F(PermissionWindow, ReloadingOutsideAWindowRebuildsTheRowsOnly) {
  auto vc = std::make_shared<QVPermissionViewController>();
  const auto& content = vc->box()->contentView();
  auto other = std::make_shared<platform::NSView>();
  // A plain view among the rows shows that rebuilding removes only the rows.
  content->addSubview(other);
  vc->authTypes = {model(QVPermissionAuthType::accessibility), model(QVPermissionAuthType::screenCapture)};
  vc->reloadItems();
  const auto first = rows(*vc);
  ASSERT_EQ(first.size(), 2u);
  // Without a window there is nothing to resize, so no layout is done or asked for and the view
  // keeps its first size.
  EXPECT_FALSE(vc->view()->needsLayout());
  EXPECT_EQ(vc->view()->layoutCount(), 0u);
  EXPECT_EQ(vc->view()->frame(), CGRectMake(0, 0, 600, 300));

  vc->authTypes.pop_back();
  vc->reloadItems();
  const auto second = rows(*vc);
  ASSERT_EQ(second.size(), 1u);
  // The first model is the same object as before, but its row is a new one. A row kept from before
  // a reload is no longer the one on screen.
  EXPECT_NE(second[0], first[0]) << "rows are made anew";
  EXPECT_EQ(other->superview(), content) << "views that are not rows stay";
  EXPECT_FALSE(vc->view()->needsLayout());
}

TEST_F(PermissionWindow, TheBoxFillFollowsTheSystemAppearance) {
  testsupport::PrivateBus bus;
  ASSERT_TRUE(bus.isRunning());
  auto controller = showWindow({model(QVPermissionAuthType::accessibility)});
  // With one row the box is 100 high and the row starts at x = 30, so the point 10, 50 misses the
  // row as well as the rounded corners.
  const auto& box = controller->permissionVc()->box();
  EXPECT_EQ(box->cornerRadius(), 15);
  EXPECT_EQ(box->borderWidth(), 0);
  EXPECT_EQ(box->boxType(), platform::NSBoxType::Custom);
  EXPECT_EQ(box->contentView()->frame(), box->bounds()) << "no title and no margins";
  // Left of the rows, where only the fill is drawn; the fill is 40 % white or 15 % black.
  const auto fill = [&] { return platform::Snapshot::image(*box, 1)->pixelAt(10, 50); };
  // 40 % of 255 is 102, and 15 % is 38.25, which is stored as 38. The colour channels keep their
  // full value and are not multiplied by the alpha.
  EXPECT_EQ(fill(), (CGPixel{255, 255, 255, 102}));
  driver.setSystemAppearanceDark(true);
  EXPECT_EQ(fill(), (CGPixel{0, 0, 0, 38}));
  driver.setSystemAppearanceDark(false);
  EXPECT_EQ(fill(), (CGPixel{255, 255, 255, 102}));
}

// Writes what the application tells its delegate into the journal.
class JournalingDelegate : public platform::NSApplicationDelegate {
 public:
  // The journal is held by reference and has to outlive the delegate; the test declares it first.
  explicit JournalingDelegate(std::vector<std::string>& journal) : journal_(journal) {}
  void applicationWillTerminate(const platform::Notification& /*notification*/) override {
    journal_.push_back("terminate");
  }

 private:
  std::vector<std::string>& journal_;
};

// One journal takes the entries of all handlers and of the application, so the order of calls can
// be compared as well as their number. The handler must run before termination, as it would have
// no chance afterwards.
TEST_F(PermissionWindow, QuitCallsItsHandlerBeforeTheApplicationTerminatesAndSkipOnlyItsOwn) {
  std::vector<std::string> journal;
  auto delegate = std::make_shared<JournalingDelegate>(journal);
  platform::NSApplication::shared().setDelegate(delegate);
  auto controller = showWindow({model(QVPermissionAuthType::accessibility)});
  const auto& vc = controller->permissionVc();
  vc->quitHandler = [&] { journal.push_back("quit"); };
  vc->skipHandler = [&] { journal.push_back("skip"); };
  vc->allAuthPassedHandler = [&] { journal.push_back("all passed"); };
  controller->closeHandler = [&] { journal.push_back("closed"); };

  // Skipping only reports. In this test no manager listens, so the window stays up and no close is
  // recorded.
  driver.click(*vc->skipBtn());
  EXPECT_EQ(journal, std::vector<std::string>{"skip"});
  EXPECT_TRUE(controller->window()->isVisible()) << "the manager closes the window, not the button";
  journal.clear();
  driver.click(*vc->quitBtn());
  // Quitting does not pass through the window's close handler, or "closed" would be in the list.
  EXPECT_EQ(journal, (std::vector<std::string>{"quit", "terminate"}));
}

TEST_F(PermissionWindow, ClosingTheWindowReportsWhoeverClosesIt) {
  auto controller = showWindow({model(QVPermissionAuthType::accessibility)});
  int closed = 0;
  controller->closeHandler = [&] { ++closed; };
  // Takes the path of the close button, while the second window is closed from code. Each must
  // report exactly once.
  controller->window()->performClose(nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(controller->window()->isVisible());

  auto other = showWindow({});
  other->closeHandler = [&] { ++closed; };
  other->close();
  EXPECT_EQ(closed, 2);
  auto silent = showWindow({});
  silent->close();  // no handler: nothing to call
}

TEST_F(PermissionWindow, TheFinderButtonRevealsTheApplication) {
  auto controller = showWindow({model(QVPermissionAuthType::accessibility)});
  const auto& vc = controller->permissionVc();
  const auto& button = vc->openBtn();
  EXPECT_FALSE(button->isBordered());
  EXPECT_TRUE(button->image()->isTemplate());
  EXPECT_EQ(button->toolTip(), "Display in Finder");
  // 574 + 18 = 592, so the button keeps 8 points from the right edge of the 600-point view, the
  // same as its y.
  EXPECT_EQ(button->frame(), CGRectMake(574, 8, 18, 18));
  driver.click(*button);
  // One request with one URL in it. Revealing is recorded apart from opening, so the list of
  // opened URLs must stay empty.
  EXPECT_EQ(opened_.revealedURLs(),
            (std::vector<std::vector<platform::URL>>{{platform::URL::fileURLWithPath(PermissionMac::appPath)}}));
  EXPECT_TRUE(openedURLs().empty());
}

}  // namespace
}  // namespace QVPermissionManager::testing
