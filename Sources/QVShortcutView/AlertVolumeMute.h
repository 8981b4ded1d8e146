#pragma once
// The alert sound while the event tap serves option-key presses: the system beeps at a swallowed
// key-down, so the first served press mutes the alert volume, and the volume it had comes back at the
// next system beep, 2.0 seconds after muting at the latest, at termination and at the manager's
// teardown. One state for the process.

namespace QVShortcutView::AlertVolumeMute {

// The alert volume; a quiet NaN (after printing "Error getting alert volume: <status>") when it
// cannot be read.
float getAlertVolume();
// Mutes unless muted already; a volume that is not above 0 is left alone.
void muteForServedPress();
// Puts the saved volume back when muted; else nothing.
void restore();
bool isMuted();

}  // namespace QVShortcutView::AlertVolumeMute
