#pragma once
// What the shortcut recorder does with a key-down or flags-changed event while it records: one
// decision from the recorder's state and the candidate shortcut built from the event, as the steps
// to take in order and whether the event is consumed or passed on to the application.

#include <vector>

#include "Sources/QVShortcutView/QVShortcut.h"
#include "Sources/QVShortcutView/QVShortcutManager.h"

namespace QVShortcutView {

enum class RecorderStep {
  RefreshTitle,               // the title for the current shortcut
  ShowCandidateModifiers,     // the candidate's modifier symbols as the title
  DeleteShortcut,             // unregister it, set none, tell the changed handler of none
  StopRecording,
  Beep,
  ToastControlKeysUnavailable,     // error toast "Control keys are unavailable"
  ToastTakenBySystem,              // error toast "Shortcut has been registered by system"
  ActivateApplication,
  ShowAccessibilityTips,
  UnregisterCurrentShortcut,  // the shortcut the candidate replaces
  AcceptCandidate,            // set it as the shortcut, tell the changed handler
};

struct RecorderKeyState {
  bool viewAlive = true;
  bool recording = false;
  QVShortcut::Ref shortcut;  // the recorder's current one
};

struct RecorderKeyDecision {
  std::vector<RecorderStep> steps;
  bool consume = false;
  bool operator==(const RecorderKeyDecision&) const = default;
};

// The rules in their order; the first that applies decides. The checks are the manager's.
RecorderKeyDecision decideRecordingKey(const RecorderKeyState& state, const QVShortcut& candidate,
                                       const QVShortcutManager& manager);

}  // namespace QVShortcutView
