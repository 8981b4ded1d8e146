#pragma once
// Keyboard layouts as the Text Input Sources and Unicode utilities offer them. The current layout is
// "AppleCurrentKeyboardLayoutInputSourceID" of the user's com.apple.HIToolbox preferences (missing:
// US); its key-layout data is an XKB keymap of the matching layout from xkb-data (compiled once per
// layout and XKB data folder), which UCKeyTranslate reads through a table of virtual key codes to
// evdev codes. Where the XKB data has no such layout (XKB_CONFIG_ROOT on an empty folder) there is no
// layout data.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

using OSStatus = std::int32_t;
using UniChar = char16_t;
using UniCharCount = unsigned long;

// A compiled keymap, the stand-in for 'uchr' data.
struct UCKeyboardLayout;

struct TISInputSource {
  std::string inputSourceID;  // "com.apple.keylayout.US"
  std::shared_ptr<const UCKeyboardLayout> layout;  // null without layout data
};
using TISInputSourceRef = std::shared_ptr<const TISInputSource>;

enum class TISPropertyKey { kTISPropertyInputSourceID, kTISPropertyUnicodeKeyLayoutData };
using enum TISPropertyKey;

// The current layout when it is ASCII-capable (the letter keys of the ANSI keyboard all give printable
// ASCII, as AZERTY's do and Cyrillic layouts' do not), else US.
TISInputSourceRef TISCopyCurrentASCIICapableKeyboardLayoutInputSource();
// For kTISPropertyUnicodeKeyLayoutData the layout data (null when there is none); the identifier
// property is read through `inputSourceID`.
const UCKeyboardLayout* TISGetInputSourceProperty(const TISInputSourceRef& source, TISPropertyKey key);

// The keyboard type of the built-in ANSI keyboard.
std::uint8_t LMGetKbdType();

inline constexpr std::uint16_t kUCKeyActionDown = 0;
inline constexpr std::uint16_t kUCKeyActionDisplay = 3;
inline constexpr std::uint32_t kUCKeyTranslateNoDeadKeysMask = 1;
// Modifier state bits (the Carbon modifiers shifted right by 8).
inline constexpr std::uint32_t kUCShiftKeyState = 0x02;
inline constexpr std::uint32_t kUCAlphaLockState = 0x04;
inline constexpr std::uint32_t kUCOptionKeyState = 0x08;

inline constexpr OSStatus kUCOutputBufferTooSmall = -25340;
inline constexpr OSStatus paramErr = -50;

// The text of a key. A dead key gives its spacing accent with kUCKeyTranslateNoDeadKeysMask, else
// no text and a dead-key state for the next key (which then gives the key's own text; composition is
// not modelled). Keys without text (modifiers, function keys) give length 0 and status 0.
OSStatus UCKeyTranslate(const UCKeyboardLayout* layout, std::uint16_t virtualKeyCode, std::uint16_t keyAction,
                        std::uint32_t modifierKeyState, std::uint32_t keyboardType, std::uint32_t keyTranslateOptions,
                        std::uint32_t* deadKeyState, UniCharCount maxStringLength, UniCharCount* actualStringLength,
                        UniChar* unicodeString);

}  // namespace platform
