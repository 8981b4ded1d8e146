#pragma once
// NSAlert, headless. A modal run or a sheet is recorded and answered by the scripted user (see
// NSModalPresentation.h); with nothing scripted nobody is there to choose, and a modal run answers
// NSModalResponseAbort while a sheet stays up until it is answered.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSModalPresentation.h"
#include "platform/appkit/NSModalResponse.h"
#include "platform/foundation/Object.h"

namespace platform {

inline constexpr NSModalResponse NSAlertFirstButtonReturn = 1000;
inline constexpr NSModalResponse NSAlertSecondButtonReturn = 1001;
inline constexpr NSModalResponse NSAlertThirdButtonReturn = 1002;

class NSAlert : public Object {
 public:
  using Shown = NSModalPresentation;
  using Answer = NSModalAnswer;

  NSAlertStyle alertStyle = NSAlertStyle::Warning;
  std::string messageText;
  std::string informativeText;

  void addButton(std::string title) { buttons_.push_back(std::move(title)); }
  const std::vector<std::string>& buttons() const { return buttons_; }
  NSModalResponse runModal();

  // Tests: while it lives, presentations answer `answers` in order and are recorded. In strict
  // mode a presentation without an answer is reported (with its title and buttons).
  class ScriptedAnswers {
   public:
    explicit ScriptedAnswers(std::deque<NSModalResponse> answers);
    ScriptedAnswers(std::vector<Answer> answers, NSModalScript::UnscriptedReporter strict);
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;
    std::vector<Shown> shown() const;
  };

  // The accessory view, the suppression checkbox and the button objects.
  NSView::Ref accessoryView;
  bool showsSuppressionButton = false;
  // A checkbox, made on first use; its state at the end is the one the user left.
  const NSButton::Ref& suppressionButton();
  // One per title added, answering 1000, 1001, … in order; none added: one "OK" answering 1000.
  std::vector<NSButton::Ref> buttonObjects() const;
  // The handler runs on the main queue when the sheet is answered; the alert lives until then.
  void beginSheetModalForWindow(const std::shared_ptr<NSWindow>& window, std::function<void(NSModalResponse)> handler);

 private:
  Shown presentation() const;
  void take(const Answer& answer);

  std::vector<std::string> buttons_;
  NSButton::Ref suppressionButton_;
};

}  // namespace platform
