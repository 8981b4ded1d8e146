/*
 * Finds the user's current keyboard layout and translates virtual key codes into UTF-16 text with
 * libxkbcommon. The layout identifier from the preferences is mapped to an XKB layout name,
 * compiled into a keymap and wrapped in an input source, whose layout data the caller then passes
 * to UCKeyTranslate. Two caches, each behind its own mutex, save work: one for the identifier last
 * read from the file, one for compiled keymaps. US is the fallback for an unreadable preference,
 * an unknown layout or one whose letter keys do not give ASCII.
 */
#include "platform/carbon/TextInputSources.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "platform/carbon/VirtualKeyCodes.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {

// Owns one reference to its keymap and drops it when destroyed, so it must not be copied: a copy
// would drop the same reference again. It is built in place by make_shared and shared from there.
struct UCKeyboardLayout {
  xkb_keymap* keymap = nullptr;
  bool asciiCapable = false;  // found once, when compiled
  ~UCKeyboardLayout() { xkb_keymap_unref(keymap); }
};

namespace {

constexpr const char* usLayoutID = "com.apple.keylayout.US";
constexpr std::uint32_t xkbKeycodeOffset = 8;

struct XkbLayoutName {
  const char* layout;
  const char* variant;
};

// The Mac's layouts that the simulated Mac knows, by their input-source identifiers.
std::optional<XkbLayoutName> xkbNameOf(const std::string& inputSourceID) {
  static const std::map<std::string, XkbLayoutName> names = {
      {"com.apple.keylayout.US", {"us", ""}},          {"com.apple.keylayout.ABC", {"us", ""}},
      {"com.apple.keylayout.British", {"gb", ""}},     {"com.apple.keylayout.German", {"de", ""}},
      {"com.apple.keylayout.French", {"fr", ""}},      {"com.apple.keylayout.Spanish", {"es", ""}},
      {"com.apple.keylayout.Italian", {"it", ""}},     {"com.apple.keylayout.Dvorak", {"us", "dvorak"}},
      {"com.apple.keylayout.Colemak", {"us", "colemak"}}, {"com.apple.keylayout.Russian", {"ru", ""}},
      {"com.apple.keylayout.Greek", {"gr", ""}},       {"com.apple.keylayout.Hebrew", {"il", ""}},
      {"com.apple.keylayout.Ukrainian", {"ua", ""}},
  };
  auto found = names.find(inputSourceID);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

// Gives the first symbol of a key in the first layout group, falling back when the level is empty:
// option-shift (3) tries 3, then 3 % 2 = 1 for shift alone, then 0. Keys without a plain symbol,
// or without an evdev code, give XKB_KEY_NoSymbol.
xkb_keysym_t keysymAt(const UCKeyboardLayout& layout, std::uint16_t virtualKeyCode, xkb_level_index_t level) {
  auto evdev = evdevCodeOfVirtualKey(virtualKeyCode);
  if (!evdev) return XKB_KEY_NoSymbol;
  const xkb_keycode_t key = *evdev + xkbKeycodeOffset;
  const xkb_keysym_t* syms = nullptr;
  int count = xkb_keymap_key_get_syms_by_level(layout.keymap, key, 0, level, &syms);
  if (count < 1 && level > 0) count = xkb_keymap_key_get_syms_by_level(layout.keymap, key, 0, level % 2, &syms);
  if (count < 1 && level > 0) count = xkb_keymap_key_get_syms_by_level(layout.keymap, key, 0, 0, &syms);
  return count < 1 ? XKB_KEY_NoSymbol : syms[0];
}

// The ANSI letter keys, A to Z.
constexpr std::uint16_t letterKeys[] = {0, 11, 8, 2, 14, 3, 5, 4, 34, 38, 40, 37, 46,
                                        45, 31, 35, 12, 15, 1, 17, 32, 9, 13, 7, 16, 6};

bool isASCIICapable(const UCKeyboardLayout& layout) {
  for (auto key : letterKeys) {
    // Tested without modifiers. A key with no symbol or a dead key converts to 0 and so fails the
    // range check, as does a Cyrillic letter.
    const char32_t character = xkb_keysym_to_utf32(keysymAt(layout, key, 0));
    if (character <= U' ' || character > U'~') return false;
  }
  return true;
}

// Replaces the library's default logger, which writes to stderr, so a layout missing from the XKB
// data fails quietly.
void silentLog(xkb_context*, xkb_log_level, const char*, va_list) {}

std::shared_ptr<const UCKeyboardLayout> compile(const XkbLayoutName& name) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!context) return nullptr;
  xkb_context_set_log_fn(context, silentLog);
  const xkb_rule_names rules{"evdev", "pc105", name.layout, name.variant, ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
  // The keymap holds its own reference to the context, so ours can be dropped at once, whether or
  // not compiling succeeded.
  xkb_context_unref(context);
  if (!keymap) return nullptr;
  auto layout = std::make_shared<UCKeyboardLayout>();
  layout->keymap = keymap;
  // Must follow the assignment of the keymap, which isASCIICapable looks keys up in.
  layout->asciiCapable = isASCIICapable(*layout);
  return layout;
}

// Keymaps are compiled once per layout and XKB data folder; failures are remembered too.
std::shared_ptr<const UCKeyboardLayout> compiledLayout(const XkbLayoutName& name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const UCKeyboardLayout>> compiled;
  const char* configRoot = std::getenv("XKB_CONFIG_ROOT");
  // The data folder is part of the key, so a changed XKB_CONFIG_ROOT leads to a new compile and
  // not to a remembered keymap or failure.
  const std::string key = std::string(configRoot ? configRoot : "") + '\n' + name.layout + '\n' + name.variant;
  std::lock_guard lock(mutex);
  auto found = compiled.find(key);
  if (found != compiled.end()) return found->second;
  // Compiling happens under the lock, so a second thread asking for the same layout waits and
  // reuses the result. A null result is stored too.
  return compiled[key] = compile(name);
}

std::string layoutIDIn(const std::string& hostPath) {
  auto toolbox = PropertyList::readFile(hostPath);
  const Value* found = toolbox ? toolbox->find("AppleCurrentKeyboardLayoutInputSourceID") : nullptr;
  return found && found->string() ? *found->string() : usLayoutID;
}

// The file is read again only when it changed (or moved with the root or the user).
std::string currentLayoutID() {
  struct Seen {
    std::string hostPath;
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    std::string layoutID;
  };
  static std::mutex mutex;
  static std::optional<Seen> seen;
  const std::string hostPath = Root::map(UserDefaults::pathOfDomain("com.apple.HIToolbox"));
  std::error_code missing;
  // Time and size are taken before the file is read: if it changes in between, the stored stamp is
  // the older one and the next call reads again.
  const auto modified = std::filesystem::last_write_time(hostPath, missing);
  const auto size = missing ? 0 : std::filesystem::file_size(hostPath, missing);
  if (missing) return usLayoutID;
  std::lock_guard lock(mutex);
  if (!seen || seen->hostPath != hostPath || seen->modified != modified || seen->size != size)
    seen = Seen{hostPath, modified, size, layoutIDIn(hostPath)};
  return seen->layoutID;
}

TISInputSourceRef sourceFor(const std::string& inputSourceID, const XkbLayoutName& name) {
  return std::make_shared<const TISInputSource>(TISInputSource{inputSourceID, compiledLayout(name)});
}

// The spacing form of a dead key's accent.
char32_t spacingAccentOf(xkb_keysym_t deadKey) {
  // Accents without an entry give 0, which UCKeyTranslate reports as a key without text.
  switch (deadKey) {
    case XKB_KEY_dead_grave: return U'`';
    case XKB_KEY_dead_acute: return U'\u00B4';
    case XKB_KEY_dead_circumflex: return U'^';
    case XKB_KEY_dead_tilde: return U'~';
    case XKB_KEY_dead_macron: return U'\u00AF';
    case XKB_KEY_dead_breve: return U'\u02D8';
    case XKB_KEY_dead_abovedot: return U'\u02D9';
    case XKB_KEY_dead_diaeresis: return U'\u00A8';
    case XKB_KEY_dead_abovering: return U'\u02DA';
    case XKB_KEY_dead_doubleacute: return U'\u02DD';
    case XKB_KEY_dead_caron: return U'\u02C7';
    case XKB_KEY_dead_cedilla: return U'\u00B8';
    case XKB_KEY_dead_ogonek: return U'\u02DB';
    default: return 0;
  }
}

bool isDeadKey(xkb_keysym_t keysym) { return keysym >= XKB_KEY_dead_grave && keysym <= XKB_KEY_dead_greek; }

xkb_level_index_t levelOf(std::uint32_t modifierKeyState) {
  const bool shift = modifierKeyState & kUCShiftKeyState;
  const bool option = modifierKeyState & kUCOptionKeyState;
  // Option selects the upper pair of levels and shift the second of a pair: none 0, shift 1,
  // option 2, option-shift 3.
  return (option ? 2 : 0) + (shift ? 1 : 0);
}

}  // namespace

TISInputSourceRef TISCopyCurrentASCIICapableKeyboardLayoutInputSource() {
  const std::string current = currentLayoutID();
  if (auto name = xkbNameOf(current)) {
    auto source = sourceFor(current, *name);
    // A layout that could not be compiled is still returned, with null layout data; only one known
    // not to be ASCII-capable gives way to US.
    if (!source->layout || source->layout->asciiCapable) return source;
  }
  // The dereference relies on usLayoutID having an entry in xkbNameOf's table.
  return sourceFor(usLayoutID, *xkbNameOf(usLayoutID));
}

const UCKeyboardLayout* TISGetInputSourceProperty(const TISInputSourceRef& source, TISPropertyKey key) {
  if (!source || key != kTISPropertyUnicodeKeyLayoutData) return nullptr;
  // A borrowed pointer. For sources made by sourceFor it outlives the source, because the keymap
  // cache never drops an entry.
  return source->layout.get();
}

std::uint8_t LMGetKbdType() { return 40; }

OSStatus UCKeyTranslate(const UCKeyboardLayout* layout, std::uint16_t virtualKeyCode, std::uint16_t keyAction,
                        std::uint32_t modifierKeyState, std::uint32_t /*keyboardType*/,
                        std::uint32_t keyTranslateOptions, std::uint32_t* deadKeyState, UniCharCount maxStringLength,
                        UniCharCount* actualStringLength, UniChar* unicodeString) {
  if (!layout || !deadKeyState || !actualStringLength || (maxStringLength > 0 && !unicodeString)) return paramErr;
  // The action is only checked for its range; 0 to 3 give the same text.
  if (keyAction > kUCKeyActionDisplay) return paramErr;
  *actualStringLength = 0;
  xkb_keysym_t keysym = keysymAt(*layout, virtualKeyCode, levelOf(modifierKeyState));
  char32_t scalar = 0;
  if (isDeadKey(keysym)) {
    if (!(keyTranslateOptions & kUCKeyTranslateNoDeadKeysMask)) {
      *deadKeyState = keysym;
      // Length stays 0 and the caller gets the keysym as state. A later call does not read that
      // state, it only overwrites it.
      return 0;
    }
    scalar = spacingAccentOf(keysym);
  } else {
    // With shift held the level has already chosen the shifted symbol, so caps lock acts only
    // without it.
    if ((modifierKeyState & kUCAlphaLockState) && !(modifierKeyState & kUCShiftKeyState))
      keysym = xkb_keysym_to_upper(keysym);
    scalar = xkb_keysym_to_utf32(keysym);
  }
  *deadKeyState = 0;
  if (scalar == 0) return 0;
  const UniCharCount units = scalar > 0xFFFF ? 2 : 1;
  // The length is still 0 here, and the dead-key state has been cleared.
  if (units > maxStringLength) return kUCOutputBufferTooSmall;
  if (units == 1) {
    unicodeString[0] = static_cast<UniChar>(scalar);
  } else {
    // Characters above U+FFFF become a surrogate pair: for U+1F600 the offset 0xF600 gives 0xD800
    // + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    unicodeString[0] = static_cast<UniChar>(0xD800 + ((scalar - 0x10000) >> 10));
    unicodeString[1] = static_cast<UniChar>(0xDC00 + ((scalar - 0x10000) & 0x3FF));
  }
  *actualStringLength = units;
  return 0;
}

}  // namespace platform
