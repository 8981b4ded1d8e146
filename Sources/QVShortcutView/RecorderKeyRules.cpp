/*
 * Turns one key event of a recording into an ordered list of steps and a verdict on the event, by
 * a chain of early returns that changes nothing itself. pass lets the event go on to the
 * application and consume holds it back; a candidate that gets through every check ends in the
 * list built last.
 */
#include "Sources/QVShortcutView/RecorderKeyRules.h"

namespace QVShortcutView {
namespace {

using enum RecorderStep;

constexpr std::uint16_t deleteKey = 51, forwardDeleteKey = 117, escapeKey = 53, spaceKey = 49, qKey = 12, wKey = 13;
constexpr platform::NSEventModifierFlags commandOnly = 0x100000;

RecorderKeyDecision pass(std::vector<RecorderStep> steps = {}) { return {std::move(steps), false}; }
RecorderKeyDecision consume(std::vector<RecorderStep> steps) { return {std::move(steps), true}; }

}  // namespace

RecorderKeyDecision decideRecordingKey(const RecorderKeyState& state, const QVShortcut& candidate,
                                       const QVShortcutManager& manager) {
  if (!state.viewAlive || !state.recording) return pass();
  const auto flags = candidate.modifierFlags();
  const auto key = candidate.keyCode();
  if (flags == 0) return pass({RefreshTitle});
  if (key == deleteKey || key == forwardDeleteKey) {
    if (state.shortcut) return consume({DeleteShortcut, StopRecording});
    return consume({StopRecording});
  }
  if (key == escapeKey) return consume({StopRecording});
  if (flags == commandOnly && (key == qKey || key == wKey)) return pass({StopRecording});
  // An empty key string means there is no key to record yet, so the modifier symbols are shown and
  // the event goes on.
  if (candidate.keyCodeString().empty()) return pass({ShowCandidateModifiers});
  if (!manager.valid(candidate)) return pass({Beep, ToastControlKeysUnavailable});
  if (manager.alreadyTakenBySystem(candidate)) return consume({Beep, ToastTakenBySystem});
  if (manager.optionModifierInvalidInCurrentSystem() && isOptionOnly(flags) && key != spaceKey &&
      !manager.accessibilityIsEnabled())
    return consume({StopRecording, ActivateApplication, ShowAccessibilityTips});
  // Recording the same shortcut again only stops: nothing is unregistered and the changed handler
  // is not called. For a different one the old is unregistered first, while it is still the view's
  // current shortcut.
  const bool same = state.shortcut && state.shortcut->isEqual(candidate);
  std::vector<RecorderStep> steps;
  if (state.shortcut && !same) steps.push_back(UnregisterCurrentShortcut);
  steps.push_back(StopRecording);
  if (!same) steps.push_back(AcceptCandidate);
  return consume(std::move(steps));
}

}  // namespace QVShortcutView
