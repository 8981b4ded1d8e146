#pragma once
// The scripted user behind alerts and file panels. Every presentation is recorded: its kind, how
// it was presented (modal, a sheet on a window, free-standing), and what it showed. A modal run
// takes the next scripted answer at once; a sheet or a free-standing panel takes a queued answer
// on the next turn of the main queue, else it stays up until answered (UIDriver::answerModal).
// Without an answer a modal alert answers NSModalResponseAbort and a modal panel Cancel, as
// nobody is there to choose. Thread-safe; the answers of sheets arrive on the main queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/NSModalResponse.h"

namespace platform {

class NSSavePanel;
class NSView;
class NSWindow;

enum class NSModalPresentationKind { Alert, OpenPanel, SavePanel };
enum class NSModalPresentationStyle { Modal, Sheet, FreeStanding };

// The user's answer: the response, the alert's checkbox state (none: left as it is), and the
// chosen locations (macOS paths) of a panel.
struct NSModalAnswer {
  NSModalResponse response = NSModalResponseCancel;
  std::optional<long> checkboxState = std::nullopt;
  std::vector<std::string> paths = {};
  bool operator==(const NSModalAnswer&) const = default;
};

// A file panel's settings as it was shown.
struct NSPanelSettings {
  std::string title;
  std::string message;
  std::string prompt;
  std::string nameFieldLabel;
  std::string nameFieldStringValue;
  std::optional<std::string> directoryPath;
  bool canCreateDirectories = false;
  bool canSelectHiddenExtension = false;
  bool showsHiddenFiles = false;
  bool isExtensionHidden = false;
  bool canChooseFiles = false;
  bool canChooseDirectories = false;
  bool allowsMultipleSelection = false;
  std::optional<std::vector<std::string>> allowedFileTypes;
  std::optional<std::string> identifier;
  bool accessoryViewDisclosed = false;
  bool operator==(const NSPanelSettings&) const = default;
};

enum class NSAlertStyle { Warning = 0, Informational = 1, Critical = 2 };

// What one presentation showed. Alerts: style, message, informative text, the titles of the
// buttons added, the checkbox title when the suppression button shows. Panels: their settings.
struct NSModalPresentation {
  NSAlertStyle alertStyle = NSAlertStyle::Warning;
  std::string messageText;
  std::string informativeText;
  std::vector<std::string> buttons;
  NSModalPresentationKind kind = NSModalPresentationKind::Alert;
  NSModalPresentationStyle style = NSModalPresentationStyle::Modal;
  // The window of a sheet.
  const NSWindow* sheetWindow = nullptr;
  std::optional<std::string> checkboxTitle = std::nullopt;
  std::shared_ptr<NSView> accessoryView = nullptr;
  std::optional<NSPanelSettings> panel = std::nullopt;
  // The file panel itself, for what its settings do not tell (its delegate's answers).
  std::shared_ptr<NSSavePanel> filePanel = nullptr;
  bool operator==(const NSModalPresentation&) const = default;
};

class NSModalScript {
 public:
  using Finish = std::function<void(const NSModalAnswer&)>;
  using UnscriptedReporter = std::function<void(const std::string& description)>;

  // A modal run: the next scripted answer, else `unscripted` with nothing else.
  static NSModalAnswer runModal(NSModalPresentation presentation, NSModalResponse unscripted);
  // A sheet or free-standing presentation: `finish` runs on the main queue with its answer.
  // The number identifies the presentation for withdraw().
  static std::size_t begin(NSModalPresentation presentation, Finish finish);
  // Takes a presentation down unanswered (a panel closed by its program): it is no longer
  // pending and its `finish` never runs. False when it is not up.
  static bool withdraw(std::size_t presentation);
  // Answers the oldest presentation still up; false when none is.
  static bool answerPending(const NSModalAnswer& answer);
  static std::size_t pendingCount();

  // For NSAlert::ScriptedAnswers: a fresh script (recordings and pending presentations dropped).
  static void reset(std::vector<NSModalAnswer> answers, UnscriptedReporter strict);
  static std::vector<NSModalPresentation> shown();

  // "alert \"Title\" [OK, Cancel]" and the like.
  static std::string describe(const NSModalPresentation& presentation);
};

}  // namespace platform
