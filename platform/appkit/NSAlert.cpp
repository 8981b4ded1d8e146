/*
 * Turns the alert's fields into a presentation, hands it to NSModalScript and applies the answer
 * to the alert. Modal runs and sheets share presentation() and take(), so they show and record the
 * same things. Scripted answers live in NSModalScript rather than in the ScriptedAnswers object,
 * so a second such object replaces the first one's answers, and the end of either clears them.
 */
#include "platform/appkit/NSAlert.h"

namespace platform {

NSModalResponse NSAlert::runModal() {
  auto answer = NSModalScript::runModal(presentation(), NSModalResponseAbort);
  take(answer);
  return answer.response;
}

void NSAlert::beginSheetModalForWindow(const std::shared_ptr<NSWindow>& window,
                                       std::function<void(NSModalResponse)> handler) {
  auto shown = presentation();
  shown.style = window ? NSModalPresentationStyle::Sheet : NSModalPresentationStyle::FreeStanding;
  shown.sheetWindow = window.get();
  // The alert must already be held by a std::shared_ptr, or shared_from_this() throws. The
  // captured pointer keeps it alive for the callback.
  auto self = std::static_pointer_cast<NSAlert>(shared_from_this());
  NSModalScript::begin(std::move(shown), [self, handler = std::move(handler)](const Answer& answer) {
    // The checkbox is updated before the handler runs, so the handler can read the user's choice
    // from suppressionButton().
    self->take(answer);
    if (handler) handler(answer.response);
  });
}

const NSButton::Ref& NSAlert::suppressionButton() {
  if (!suppressionButton_) suppressionButton_ = NSButton::checkboxWithTitle("Do not show this message again", nullptr, nullptr);
  return suppressionButton_;
}

// Makes new buttons on each call, so changes to them do not reach the alert. The tag is the
// response: the third title has index 2 and gets 1002.
std::vector<NSButton::Ref> NSAlert::buttonObjects() const {
  std::vector<std::string> titles = buttons_.empty() ? std::vector<std::string>{"OK"} : buttons_;
  std::vector<NSButton::Ref> objects;
  for (std::size_t index = 0; index < titles.size(); ++index) {
    auto button = NSButton::buttonWithTitle(titles[index], nullptr, nullptr);
    button->setTag(NSAlertFirstButtonReturn + static_cast<NSModalResponse>(index));
    objects.push_back(button);
  }
  return objects;
}

NSAlert::Shown NSAlert::presentation() const {
  Shown shown{alertStyle, messageText, informativeText, buttons_};
  shown.accessoryView = accessoryView;
  // A button already made supplies its title, which the caller may have changed; otherwise the
  // default is used without making one.
  if (showsSuppressionButton)
    shown.checkboxTitle = suppressionButton_ ? suppressionButton_->title() : "Do not show this message again";
  return shown;
}

// An answer with no checkbox state leaves the button as it is; one with a state makes the button
// if needed.
void NSAlert::take(const Answer& answer) {
  if (answer.checkboxState) suppressionButton()->setState(*answer.checkboxState);
}

// This plain form scripts responses alone: no checkbox states, and no reporter for presentations
// left unanswered.
NSAlert::ScriptedAnswers::ScriptedAnswers(std::deque<NSModalResponse> answers) {
  std::vector<Answer> scripted;
  for (auto response : answers) scripted.push_back({response, std::nullopt, {}});
  NSModalScript::reset(std::move(scripted), nullptr);
}

NSAlert::ScriptedAnswers::ScriptedAnswers(std::vector<Answer> answers, NSModalScript::UnscriptedReporter strict) {
  NSModalScript::reset(std::move(answers), std::move(strict));
}

NSAlert::ScriptedAnswers::~ScriptedAnswers() { NSModalScript::reset({}, nullptr); }

std::vector<NSAlert::Shown> NSAlert::ScriptedAnswers::shown() const { return NSModalScript::shown(); }

}  // namespace platform
