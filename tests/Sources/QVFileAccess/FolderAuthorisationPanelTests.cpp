// The panel that asks the user to authorise one folder, and the root button.

#include <filesystem>

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSLayoutConstraint.h"
#include "platform/appkit/NSTextField.h"
#include "platform/appkit/UIDriver.h"
#include "tests/Sources/QVFileAccess/FileAccessFixture.h"
#include "tests/support/GeometryPrinting.h"

namespace QVFileAccess {
namespace {

using platform::NSModalAnswer;
using platform::NSModalResponseCancel;
using platform::NSModalResponseOK;

// Called for a panel that no scripted answer is left for. It marks the test as failed but lets it
// run on, so the later checks still report.
void failUnscripted(const std::string& description) { ADD_FAILURE() << description; }

// Shared ground of the panel tests, which answer panels in two ways. The form of requestAccess
// that returns the result blocks, so its answers are scripted beforehand. The form with a
// completion returns while its panel is up, so those tests give an empty script and answer later
// through the driver. What a panel displayed is read back from the record of shown panels.
class FolderAuthorisationPanel : public FileAccessTest {
 protected:
  // An OK with this one path as the choice.
  static NSModalAnswer choose(const std::string& macPath) { return {NSModalResponseOK, std::nullopt, {macPath}}; }
  // The panel shown last.
  static platform::NSModalPresentation lastShown() {
    auto shown = platform::NSModalScript::shown();
    // An empty record fails the test, yet a blank presentation is returned, because reading the
    // last element of an empty list is undefined.
    EXPECT_FALSE(shown.empty());
    return shown.empty() ? platform::NSModalPresentation{} : shown.back();
  }
  // Empty when there was no file panel or it had no folder, so a comparison fails plainly instead
  // of reading a missing value.
  static std::string offered() {
    auto shown = lastShown();
    return shown.panel && shown.panel->directoryPath ? *shown.panel->directoryPath : "";
  }

  platform::UIDriver driver;
};

TEST_F(FolderAuthorisationPanel, WhereTheWholeDiskMayBeAuthorisedAndWhereNot) {
  struct Case {
    int major, minor;
    bool available;
  };
  // The cases sit on both sides of each limit: 14.7 and 14.8, then 15.6 and 15.7. 15.0 shows that
  // the limit is counted per major version, since it comes after 14.8 and is allowed again.
  for (const auto& [major, minor, available] : std::vector<Case>{
           {14, 7, true}, {14, 8, false}, {15, 0, true}, {15, 6, true}, {15, 7, false}, {26, 1, false}}) {
    platform::OperatingSystemVersion version{major, minor, 0};
    EXPECT_EQ(QVFileAccess::rootPathAuthIsAvailableOn(version), available) << major << "." << minor;
    EXPECT_EQ(QVFileAccess::make(version)->rootPathAuthIsAvailable(), available) << major << "." << minor;
  }
}

TEST_F(FolderAuthorisationPanel, ThePanelOffersTheNearestExistingFolderOrACoarserOne) {
  // The folder has to exist on the simulated disk, or the nearest existing one would be further
  // up.
  std::filesystem::create_directories(FileAccessMac::root->host("/opt/x"));
  std::string docs = folder("Docs");
  struct Case {
    int minor;  // of macOS 15: 0 allows deep folders, 7 coarsens
    std::string requested;
    std::string offered;
  };
  // On 15.0 only the missing end is dropped, so Docs/missing/deeper offers Docs. On 15.7 the offer
  // is also cut to a coarse folder: anything below the home folder gives /Users/tester, /opt/x
  // gives /opt, and the top itself becomes /Users.
  for (const auto& [minor, requested, expected] : std::vector<Case>{
           {0, docs + "/missing/deeper", docs},
           {0, "/opt/x", "/opt/x"},
           {7, "/", "/Users"},
           {7, "/Users", "/Users"},
           {7, docs + "/missing", "/Users/tester"},
           {7, "/opt/x", "/opt"},
       }) {
    // Each case has a script of its own with a single cancel, so the request returns false and
    // only the offered folder matters.
    platform::NSAlert::ScriptedAnswers script({NSModalAnswer{NSModalResponseCancel}}, failUnscripted);
    EXPECT_FALSE(onSystem(15, minor)->requestAccess(requested, false)) << requested;
    EXPECT_EQ(offered(), expected) << "15." << minor << " " << requested;
  }
}

TEST_F(FolderAuthorisationPanel, OnlyTheOfferedFolderCanBeChosen) {
  auto access = onSystem(15, 0);
  std::string docs = folder("Docs");
  std::string other = folder("Other");
  // The answers are used in order, one for each request: a sibling folder, a folder inside the
  // offered one, and the offered one itself.
  platform::NSAlert::ScriptedAnswers script({choose(other), choose(docs + "/inside"), choose(docs)}, failUnscripted);
  // Made before the requests, so the second choice is refused for not being the offered folder and
  // not because it is missing.
  folder("Docs/inside");
  EXPECT_FALSE(access->requestAccess(docs, false));
  EXPECT_FALSE(access->requestAccess(docs, false));
  EXPECT_TRUE(access->requestAccess(docs, false));
  // One start and one stored bookmark after three requests: the two refused choices left nothing
  // behind.
  EXPECT_EQ(startsOf(docs), 1u);
  EXPECT_EQ(store().count(keyOf(docs)), 1u);
  EXPECT_EQ(startsOf(other), 0u);

  auto shown = lastShown();
  ASSERT_TRUE(shown.panel);
  EXPECT_EQ(shown.kind, platform::NSModalPresentationKind::OpenPanel);
  EXPECT_EQ(shown.style, platform::NSModalPresentationStyle::Modal);
  EXPECT_EQ(shown.panel->prompt, "Authorise");
  EXPECT_EQ(shown.panel->title, "Folder access");
  // The percent sequences come through exactly as written, so the finished text must not be used
  // as a format string.
  EXPECT_EQ(shown.panel->message, "Voltmere needs this folder (%s %n 100%)");
  EXPECT_TRUE(shown.panel->canChooseFiles);
  EXPECT_TRUE(shown.panel->canChooseDirectories);
  EXPECT_FALSE(shown.panel->canCreateDirectories);
  EXPECT_FALSE(shown.panel->allowsMultipleSelection);
  EXPECT_FALSE(shown.panel->showsHiddenFiles);
  EXPECT_FALSE(shown.accessoryView);  // the modal form never shows the root button
}

TEST_F(FolderAuthorisationPanel, AFolderCoveredByAStoredBookmarkNeedsNoPanel) {
  auto access = onSystem(15, 0);
  std::string home = folder("home");
  // Bookmarks are stored under the folder's URL string. The request for home/deep/inside has no
  // entry of its own and is covered by the one of its ancestor.
  storeEntry(keyOf(home), bookmarkOf(home));
  // The script has no answers; the check below that nothing was shown proves the bookmark was
  // enough.
  platform::NSAlert::ScriptedAnswers script({});
  EXPECT_TRUE(access->requestAccess(home + "/deep/inside", false));
  std::optional<bool> granted;
  access->requestAccess(home, false, [&](bool answer) { granted = answer; });
  EXPECT_EQ(granted, true);  // before the request returned
  EXPECT_TRUE(script.shown().empty());
  // Every granted request starts access again, even for the same folder: two requests, two starts.
  EXPECT_EQ(startsOf(home), 2u);
}

TEST_F(FolderAuthorisationPanel, ABrokenStoredBookmarkIsReportedDroppedAndThePanelShows) {
  auto access = onSystem(15, 0);
  std::string docs = folder("Docs");
  // One zero byte cannot be resolved as a bookmark. The failure must not end the request, which
  // goes on to ask the user.
  storeEntry(keyOf(docs), platform::BookmarkBytes{0});
  platform::NSAlert::ScriptedAnswers script({choose(docs)}, failUnscripted);
  EXPECT_TRUE(access->requestAccess(docs, false));
  EXPECT_EQ(printed(),
            "Error resolving bookmark data: Error Domain=NSCocoaErrorDomain Code=259 \"The file couldn\u2019t be opened "
            "because it isn\u2019t in the correct format.\"\n");
  EXPECT_EQ(offered(), docs);
  EXPECT_EQ(store().count(keyOf(docs)), 1u);  // the new bookmark
}

TEST_F(FolderAuthorisationPanel, ATemporaryAuthorisationStartsAccessAndStoresNothing) {
  auto access = onSystem(15, 0);
  std::string docs = folder("Docs");
  platform::NSAlert::ScriptedAnswers script({});
  std::optional<bool> granted;
  access->requestAccess(platform::URL::fileURLWithPath(docs), true, [&](bool answer) { granted = answer; });
  // This tests whether there is an answer at all, not its value: the request has returned, but the
  // completion waits for the panel.
  EXPECT_FALSE(granted);
  ASSERT_TRUE(driver.answerModal(choose(docs)));
  EXPECT_EQ(granted, true);
  EXPECT_EQ(startsOf(docs), 1u);
  EXPECT_TRUE(store().empty());
}

TEST_F(FolderAuthorisationPanel, CancellingGivesFalseAndPrintsNothing) {
  auto access = onSystem(15, 0);
  std::string docs = folder("Docs");
  platform::NSAlert::ScriptedAnswers script({});
  std::vector<bool> answers;
  access->requestAccess(docs, false, [&](bool answer) { answers.push_back(answer); });
  // The folder is listed although the answer is a cancel, so the response has to decide and not
  // the list of paths.
  ASSERT_TRUE(driver.answerModal(NSModalAnswer{NSModalResponseCancel, std::nullopt, {docs}}));
  access->requestAccess(docs, false, [&](bool answer) { answers.push_back(answer); });
  ASSERT_TRUE(driver.answerModal(NSModalAnswer{NSModalResponseOK}));  // nothing chosen
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_TRUE(store().empty());
  EXPECT_EQ(printed(), "");
}

TEST_F(FolderAuthorisationPanel, ARequestStartedInsideACompletionKeepsItsOwnPanel) {
  auto access = onSystem(15, 0);
  std::string first = folder("first");
  std::string second = folder("second");
  platform::NSAlert::ScriptedAnswers script({});
  std::vector<std::string> completions;
  // The second request begins while the first is still finishing. Each panel has to carry its own
  // completion and temporary flag; if they shared one place, the inner request would overwrite
  // what the outer one still needs.
  access->requestAccess(first, false, [&](bool granted) {
    // A bool turned into a string this way reads 1 or 0, hence "first 1" below.
    completions.push_back("first " + std::to_string(granted));
    access->requestAccess(second, true, [&](bool nestedGranted) {
      completions.push_back("second " + std::to_string(nestedGranted));
    });
  });
  ASSERT_TRUE(driver.answerModal(choose(first)));
  ASSERT_TRUE(driver.answerModal(choose(second)));
  EXPECT_EQ(completions, (std::vector<std::string>{"first 1", "second 1"}));
  EXPECT_EQ(startsOf(second), 1u);
  auto stored = store();
  // The first request was lasting and leaves a bookmark; the second was temporary and only starts
  // access.
  EXPECT_EQ(stored.count(keyOf(first)), 1u);
  EXPECT_EQ(stored.count(keyOf(second)), 0u);  // its own tempAuth
}

TEST_F(FolderAuthorisationPanel, AnEarlierPanelEndsWithItsOwnChoiceWhenALaterRequestReplacedIt) {
  auto access = onSystem(15, 0);
  std::string first = folder("first");
  std::string second = folder("second");
  platform::NSAlert::ScriptedAnswers script({});
  std::vector<std::string> completions;
  access->requestAccess(first, false, [&](bool granted) { completions.push_back("first " + std::to_string(granted)); });
  // Two panels are now up at once, and the object has seen a newer request than the one answered
  // first.
  access->requestAccess(second, false, [&](bool granted) { completions.push_back("second " + std::to_string(granted)); });
  ASSERT_TRUE(driver.answerModal(choose(first)));  // the oldest panel up: the first
  ASSERT_TRUE(driver.answerModal(choose(second)));
  EXPECT_EQ(completions, (std::vector<std::string>{"first 1", "second 1"}));
  // Each choice was stored under its own folder, so neither request took the other's place.
  EXPECT_EQ(store().size(), 2u);
}

class RootButton : public FolderAuthorisationPanel {
 protected:
  // The root button of the accessory view the last panel showed.
  platform::NSButton::Ref rootButton() {
    // Looks through the direct subviews only. Null means there was no accessory view or no button
    // in it, which the tests read as not shown.
    auto accessory = lastShown().accessoryView;
    if (!accessory) return nullptr;
    for (const auto& view : accessory->subviews())
      if (auto button = std::dynamic_pointer_cast<platform::NSButton>(view)) return button;
    return nullptr;
  }
};

TEST_F(RootButton, ShowsOnlyWhereTheWholeDiskMayBeAuthorisedAndTheApplicationAllowsIt) {
  std::string docs = folder("Docs");
  struct Case {
    int minor;
    bool allowRootOption;
    std::string requested;
    bool shown;
  };
  // The first row meets all three conditions: a system that allows the top, the application's
  // consent, and a request for something other than the top. Each further row breaks one of them.
  for (const auto& [minor, allowRootOption, requested, shown] : std::vector<Case>{
           {0, true, docs, true}, {0, false, docs, false}, {7, true, docs, false}, {0, true, "/", false}}) {
    platform::NSAlert::ScriptedAnswers script({});
    auto access = onSystem(15, minor);
    access->allowRootOption = allowRootOption;
    // The third argument, though null, picks the form with a completion, the one that can show the
    // button. The panel is left unanswered, as only its looks count.
    access->requestAccess(requested, false, nullptr);
    EXPECT_EQ(rootButton() != nullptr, shown) << minor << " " << allowRootOption << " " << requested;
    EXPECT_EQ(lastShown().panel->accessoryViewDisclosed, shown);
  }
}

TEST_F(RootButton, TheAccessoryViewLaysOutTheButtonAndItsText) {
  auto access = onSystem(15, 0);
  access->allowRootOption = true;
  platform::NSAlert::ScriptedAnswers script({});
  access->requestAccess(folder("Docs"), false, nullptr);
  auto accessory = lastShown().accessoryView;
  ASSERT_TRUE(accessory);
  ASSERT_EQ(accessory->subviews().size(), 2u);
  auto button = std::dynamic_pointer_cast<platform::NSButton>(accessory->subviews()[0]);
  auto label = std::dynamic_pointer_cast<platform::NSTextField>(accessory->subviews()[1]);
  ASSERT_TRUE(button && label);
  EXPECT_EQ(button->title(), "Whole disk");
  // The press goes to the very object that made the request, which has to know which panel the
  // button belongs to.
  EXPECT_EQ(button->target().get(), access.get());
  EXPECT_STREQ(platform::sel_getName(button->action()), "authRootPath:");
  EXPECT_EQ(button->bezelColor(), platform::NSColor::controlAccentColor());
  EXPECT_EQ(label->stringValue(), "Let Voltmere read every folder");
  // Constraints alone place these views. Translated autoresizing masks would add constraints of
  // their own and conflict with them.
  for (const auto& view : {accessory, platform::NSView::Ref(button), platform::NSView::Ref(label)})
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());

  // Read first, as the other heights follow from it: a label 16 high would give an accessory view
  // 46 high with its centre at 23, which leaves 15 above and below the label.
  platform::CGFloat labelHeight = label->bounds().size.height;
  // The height starts at 0, so the height found afterwards can come only from the constraints.
  accessory->setFrameSize({500, 0});
  platform::NSLayoutConstraint::resolve(*accessory);
  EXPECT_DOUBLE_EQ(accessory->frame().size.height, labelHeight + 30);
  EXPECT_DOUBLE_EQ(button->frame().origin.x, 20);
  EXPECT_DOUBLE_EQ(CGRectGetMidY(button->frame()), (labelHeight + 30) / 2);
  EXPECT_DOUBLE_EQ(label->frame().origin.x, CGRectGetMaxX(button->frame()) + 10);
  EXPECT_DOUBLE_EQ(CGRectGetMidY(label->frame()), CGRectGetMidY(button->frame()));
}

TEST_F(RootButton, PressingItClosesThePanelAndAsksForTheTopWithTheSameCompletion) {
  auto access = onSystem(15, 0);
  access->allowRootOption = true;
  std::string docs = folder("Docs");
  platform::NSAlert::ScriptedAnswers script({});
  std::vector<bool> answers;
  access->requestAccess(docs, true, [&](bool granted) { answers.push_back(granted); });
  auto button = rootButton();
  ASSERT_TRUE(button);
  // Kept now, because lastShown() will give the second panel once that is up.
  auto firstPanel = lastShown().filePanel;
  button->performClick(nullptr);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(firstPanel->isVisible());
  // The closed panel may not stay in the queue, or the answer given further down would go to it
  // instead of the new one.
  EXPECT_EQ(platform::NSModalScript::pendingCount(), 0u);

  // The request for the top comes 0.2 seconds after the press: at 0.19 there is still one panel,
  // and 0.01 later the second appears.
  driver.advance(platform::durationFromSeconds(0.19));
  EXPECT_EQ(script.shown().size(), 1u);
  driver.advance(platform::durationFromSeconds(0.01));
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(offered(), "/");
  // A request for the top has no root button, so the user is not offered the same step again.
  EXPECT_FALSE(lastShown().accessoryView);
  EXPECT_TRUE(answers.empty());  // the closed panel never ended

  // The top is not part of this test's own tree and other tests may have started access to it, so
  // only the difference counts.
  std::size_t before = startsOf("/");
  ASSERT_TRUE(driver.answerModal(choose("/")));
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(startsOf("/") - before, 1u);
  EXPECT_TRUE(store().empty());  // the same temp
}

TEST_F(RootButton, ARequestBegunDuringTheDelayKeepsItsPanelAndTheTopIsAskedForThePressedOne) {
  auto access = onSystem(15, 0);
  access->allowRootOption = true;
  platform::NSAlert::ScriptedAnswers script({});
  std::vector<std::string> answers;
  access->requestAccess(folder("Docs"), true, [&](bool granted) { answers.push_back(std::string("A ") + (granted ? "yes" : "no")); });
  rootButton()->performClick(nullptr);
  // This request falls into the 0.2 seconds after the press. The delayed one must use the
  // completion of the panel whose button was pressed, not that of the newest request.
  access->requestAccess(folder("Music"), true, [&](bool granted) { answers.push_back(std::string("B ") + (granted ? "yes" : "no")); });
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(offered(), path("Music"));
  driver.advance(platform::durationFromSeconds(0.2));
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(offered(), "/");
  ASSERT_TRUE(driver.answerModal(choose(path("Music"))));  // the panels are answered in the order shown
  EXPECT_EQ(answers, std::vector<std::string>{"B yes"});
  ASSERT_TRUE(driver.answerModal(choose("/")));
  // B's panel came up before the one for the top and is answered first; A gets its answer only
  // from the top's panel.
  EXPECT_EQ(answers, (std::vector<std::string>{"B yes", "A yes"}));
}

TEST_F(RootButton, WhenTheTopIsAlreadyCoveredTheCompletionGetsTrueWithoutAPanel) {
  auto access = onSystem(15, 0);
  access->allowRootOption = true;
  std::string top = folder("top");
  platform::NSAlert::ScriptedAnswers script({});
  std::vector<bool> answers;
  access->requestAccess(folder("Docs"), false, [&](bool granted) { answers.push_back(granted); });
  // Stored after the first panel is up, as an earlier entry for the top would have covered that
  // request too. The bookmark itself is of another folder: the key decides what an entry covers.
  storeEntry("file:///", bookmarkOf(top));
  rootButton()->performClick(nullptr);
  driver.advance(platform::durationFromSeconds(0.2));
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(script.shown().size(), 1u);
  // Waiting well past the delay shows that the completion is not called a second time.
  driver.advance(platform::durationFromSeconds(1));
  EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace QVFileAccess
