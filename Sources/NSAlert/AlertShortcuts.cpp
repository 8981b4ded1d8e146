/*
 * Builds a warning alert, presents it and turns the modal response into a button index. The four
 * show() forms share makeAlert() and buttonIndex(); they differ in whether the answer goes to a
 * handler or is returned, and in whether a checkbox is read as well. The handler forms pass
 * through present(), which picks a sheet or a modal run, while the returning forms call runModal()
 * directly and so block until the user answers.
 */
#include "Sources/NSAlert/AlertShortcuts.h"

namespace NSAlert {

namespace {

using Alert = std::shared_ptr<platform::NSAlert>;

// An absent message leaves the informative text untouched, and an absent checkbox leaves the
// suppression button hidden.
Alert makeAlert(const std::string& title, const std::optional<std::string>& message,
                const platform::NSView::Ref& accessoryView, const std::optional<std::string>& checkbox,
                const std::vector<std::string>& buttons) {
  auto alert = std::make_shared<platform::NSAlert>();
  alert->messageText = title;
  alert->alertStyle = platform::NSAlertStyle::Warning;
  if (message) alert->informativeText = *message;
  alert->accessoryView = accessoryView;
  if (checkbox) {
    alert->showsSuppressionButton = true;
    alert->suppressionButton()->setTitle(*checkbox);
  }
  // The order matters: the first button added answers with the first response code, so an index
  // handed back is also the position in this vector.
  for (const auto& button : buttons) alert->addButton(button);
  return alert;
}

// Meant for alerts made with a checkbox text; the state is that of the alert's built-in
// suppression button.
bool isChecked(platform::NSAlert& alert) {
  return alert.suppressionButton()->state() == platform::NSControlStateValueOn;
}

// A sheet on the window, else a modal run answered before this returns.
void present(const Alert& alert, const Window& window, std::function<void(platform::NSModalResponse)> ended) {
  if (window)
    alert->beginSheetModalForWindow(window, std::move(ended));
  else
    ended(alert->runModal());
}

}  // namespace

std::optional<long> buttonIndex(platform::NSModalResponse response) {
  // AppKit numbers further buttons onwards from the third, so a fourth one answers 1003 and has no
  // index. The negative codes of a stopped or aborted modal run have none either.
  if (response < platform::NSAlertFirstButtonReturn || response > platform::NSAlertThirdButtonReturn) return std::nullopt;
  return response - platform::NSAlertFirstButtonReturn;
}

void show(const Window& window, const std::string& title, const std::optional<std::string>& message,
          const platform::NSView::Ref& accessoryView, const std::vector<std::string>& buttons,
          std::function<void(long index)> handler) {
  auto alert = makeAlert(title, message, accessoryView, std::nullopt, buttons);
  // Unlike the checkbox form, this closure does not hold the alert, because nothing is read from
  // it after the response.
  present(alert, window, [handler = std::move(handler)](platform::NSModalResponse response) {
    // Without an index the handler is not told anything; an empty handler is allowed and simply
    // not called.
    if (auto index = buttonIndex(response); index && handler) handler(*index);
  });
}

void show(const Window& window, const std::string& title, const std::optional<std::string>& message,
          const platform::NSView::Ref& accessoryView, const std::string& checkbox,
          const std::vector<std::string>& buttons, std::function<void(long index, bool checked)> handler) {
  auto alert = makeAlert(title, message, accessoryView, checkbox, buttons);
  // The alert stays alive until it ends, so that its checkbox can be read then.
  present(alert, window, [alert, handler = std::move(handler)](platform::NSModalResponse response) {
    if (auto index = buttonIndex(response); index && handler) handler(*index, isChecked(*alert));
  });
}

long show(const std::string& title, const std::optional<std::string>& message,
          const platform::NSView::Ref& accessoryView, const std::vector<std::string>& buttons) {
  // −1 cannot be mistaken for a button, as buttonIndex() gives 0 to 2.
  return buttonIndex(makeAlert(title, message, accessoryView, std::nullopt, buttons)->runModal()).value_or(-1);
}

std::pair<long, bool> show(const std::string& title, const std::optional<std::string>& message,
                           const platform::NSView::Ref& accessoryView, const std::string& checkbox,
                           const std::vector<std::string>& buttons) {
  auto alert = makeAlert(title, message, accessoryView, checkbox, buttons);
  // Runs before the checkbox is read, since the user can change it for as long as the alert is up.
  // The state is returned even when the index is −1.
  long index = buttonIndex(alert->runModal()).value_or(-1);
  return {index, isChecked(*alert)};
}

}  // namespace NSAlert
