/*
 * Checks the two forms of save, one that returns the outcome and one that reports it to a handler,
 * against scripted panel answers instead of a real panel. Each script supplies the responses in
 * advance and records what was shown, so a test can compare both the outcome and the settings the
 * panel received. The handler form needs a UIDriver to run before its result arrives.
 */
#include "Sources/NSSavePanel/SavePanelShortcuts.h"

#include <gtest/gtest.h>

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/UIDriver.h"

namespace NSSavePanel {
namespace {

using platform::NSModalAnswer;
using platform::URL;
using Outcome = std::pair<platform::NSModalResponse, std::optional<URL>>;

// Turns a panel that the script has no answer for into a test failure carrying its description.
void failUnscripted(const std::string& description) { ADD_FAILURE() << description; }

SaveOptions inDocuments(const std::string& name) {
  SaveOptions options;
  options.directoryURL = URL::fileURLWithPath("/Users/tester/Documents", true);
  options.nameFieldStringValue = name;
  return options;
}

TEST(SavePanelShortcuts, TheURLIsHandedOverWhateverTheResponse) {
  const auto joined = URL::fileURLWithPath("/Users/tester/Documents/report.txt", false);
  struct Case {
    NSModalAnswer answer;
    Outcome expected;
  };
  // Without a chosen path the URL is the directory joined with the name field, even on Cancel; a
  // scripted path replaces both parts, as in the third case.
  for (const auto& [answer, expected] : std::vector<Case>{
           {{platform::NSModalResponseOK, std::nullopt, {}}, {platform::NSModalResponseOK, joined}},
           {{platform::NSModalResponseCancel, std::nullopt, {}}, {platform::NSModalResponseCancel, joined}},
           {{platform::NSModalResponseOK, std::nullopt, {"/Users/tester/elsewhere.txt"}},
            {platform::NSModalResponseOK, URL::fileURLWithPath("/Users/tester/elsewhere.txt", false)}},
       }) {
    // The answer is listed twice because the script serves two panels: one for the returning form
    // and one for the handler form.
    platform::NSAlert::ScriptedAnswers script({answer, answer}, failUnscripted);
    EXPECT_EQ(save(inDocuments("report.txt")), expected);
    platform::UIDriver driver;
    std::optional<Outcome> handled;
    save(nullptr, inDocuments("report.txt"),
         [&](platform::NSModalResponse response, const std::optional<URL>& url) { handled = Outcome{response, url}; });
    // The handler must not be called from within save itself; its result comes only once the
    // driver runs.
    EXPECT_FALSE(handled);
    driver.runUntilIdle();
    EXPECT_EQ(handled, expected);
  }
}

TEST(SavePanelShortcuts, WithoutDirectoryOrAnswerThereIsNoURL) {
  // With no scripted answer the response falls back to Cancel, and a name without a directory is
  // not enough to form a URL.
  platform::NSAlert::ScriptedAnswers script({});
  SaveOptions options;
  options.nameFieldStringValue = "x";
  EXPECT_EQ(save(options), (Outcome{platform::NSModalResponseCancel, std::nullopt}));
}

TEST(SavePanelShortcuts, BuildsThePanelFromTheOptions) {
  platform::NSAlert::ScriptedAnswers script({NSModalAnswer{platform::NSModalResponseOK, std::nullopt, {}}}, failUnscripted);
  SaveOptions options = inDocuments("a.scpt");
  options.title = "Export";
  options.nameFieldLabel = "Name:";
  options.canCreateDirectories = false;
  options.canSelectHiddenExtension = true;
  options.showsHiddenFiles = true;
  options.isExtensionHidden = true;
  options.identifier = "export";
  save(options);
  auto shown = script.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, platform::NSModalPresentationKind::SavePanel);
  platform::NSPanelSettings expected;
  expected.title = "Export";
  expected.prompt = "Save";  // the panel's own
  expected.nameFieldLabel = "Name:";
  expected.nameFieldStringValue = "a.scpt";
  expected.directoryPath = "/Users/tester/Documents";
  expected.canSelectHiddenExtension = true;
  expected.showsHiddenFiles = true;
  expected.isExtensionHidden = true;
  expected.identifier = "export";
  EXPECT_EQ(shown[0].panel, expected);
}

}  // namespace
}  // namespace NSSavePanel
