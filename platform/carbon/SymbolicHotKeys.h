#pragma once
// The system's keyboard shortcuts ("symbolic hot keys"): "AppleSymbolicHotKeys" of the user's
// com.apple.symbolichotkeys preferences, entries "<id>" -> {"enabled": Boolean, "value":
// {"parameters": [character, virtual key code, event modifier flags], "type": "standard"}}.
// Without the file the system's defaults hold: command-Space, control-Space, shift-command-3, 4, 5.

#include "platform/carbon/TextInputSources.h"
#include "platform/foundation/Value.h"

namespace platform {

inline constexpr const char* kHISymbolicHotKeyCode = "kHISymbolicHotKeyCode";
inline constexpr const char* kHISymbolicHotKeyModifiers = "kHISymbolicHotKeyModifiers";  // Carbon modifiers
inline constexpr const char* kHISymbolicHotKeyEnabled = "kHISymbolicHotKeyEnabled";

// One dictionary per well-formed entry, with the three keys above. A file that is not a property
// list, or whose "AppleSymbolicHotKeys" is missing or not a dictionary, gives paramErr and no list.
OSStatus CopySymbolicHotKeys(Value::Array& outHotKeyArray);

}  // namespace platform
