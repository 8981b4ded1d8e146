/*
 * Turns a key code and modifier flags into display texts, menu key equivalents, Carbon values and
 * stored forms, and reads the stored forms back. Key texts come from a fixed table first and from
 * the keyboard layout otherwise, so they can change with the layout, while equality and hash rest
 * on the two numbers alone. The constructor masks the flags; the setter and decode() do not, so
 * code that compares flags must expect extra bits after those. Methods read the fields through the
 * virtual getters, so an override reaches texts, stored forms and comparisons alike.
 */
#include "Sources/QVShortcutView/QVShortcut.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "platform/carbon/CarbonEvents.h"
#include "platform/carbon/TextInputSources.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/UTF16Text.h"

namespace QVShortcutView {
namespace {

using platform::NSEventModifierFlags;
using platform::Value;

// Keys whose text does not come from the layout. `forKeyEquivalent`: menus write them the same way
// (the keypad keys are left to the layout there).
struct FixedText {
  const char* text;
  bool forKeyEquivalent;
};

// Looked up by virtual key code before any layout is asked: 49 gives "Space" and 36 the return
// arrow on whichever layout is active.
const std::map<std::uint16_t, FixedText>& fixedTexts() {
  static const std::map<std::uint16_t, FixedText> texts = {
      {36, {"\u21A9\uFE0E", true}}, {48, {"\u21E5", true}}, {49, {"Space", true}}, {51, {"\u232B", true}},
      {53, {"\u238B", true}},       {64, {"F17", true}},    {65, {".", false}},    {67, {"*", false}},
      {69, {"+", false}},           {71, {"\u2327", false}}, {75, {"/", false}},   {76, {"\u23CE", false}},
      {78, {"-", false}},           {79, {"F18", true}},    {80, {"F19", true}},   {81, {"=", false}},
      {82, {"0", false}},           {83, {"1", false}},     {84, {"2", false}},    {85, {"3", false}},
      {86, {"4", false}},           {87, {"5", false}},     {88, {"6", false}},    {89, {"7", false}},
      {91, {"8", false}},           {92, {"9", false}},     {96, {"F5", true}},    {97, {"F6", true}},
      {98, {"F7", true}},           {99, {"F3", true}},     {100, {"F8", true}},   {101, {"F9", true}},
      {103, {"F11", true}},         {105, {"F13", true}},   {106, {"F16", true}},  {107, {"F14", true}},
      {109, {"F10", true}},         {111, {"F12", true}},   {113, {"F15", true}},  {114, {"Help", true}},
      {115, {"Home", true}},        {116, {"PageUp", true}}, {117, {"\u2326", true}}, {118, {"F4", true}},
      {119, {"End", true}},         {120, {"F2", true}},    {121, {"PageDown", true}}, {122, {"F1", true}},
      {123, {"\u2190", true}},      {124, {"\u2192", true}}, {125, {"\u2193", true}}, {126, {"\u2191", true}},
  };
  return texts;
}

// Whitespace and control characters are in none of the three sets, so a key that yields just those
// ends up without a text.
const platform::CharacterSet& printableCharacters() {
  static const platform::CharacterSet set = platform::CharacterSet::alphanumerics()
                                                .unioned(platform::CharacterSet::punctuationCharacters())
                                                .unioned(platform::CharacterSet::symbols());
  return set;
}

// The key's text on the current layout without modifiers and dead keys; empty when there is none.
std::u16string translatedKey(std::uint16_t keyCode) {
  // Asking for an ASCII-capable layout keeps Latin letters for shortcuts while, say, a Cyrillic
  // layout is in use.
  auto source = platform::TISCopyCurrentASCIICapableKeyboardLayoutInputSource();
  if (!source) return {};
  const auto* layout = platform::TISGetInputSourceProperty(source, platform::kTISPropertyUnicodeKeyLayoutData);
  if (!layout) return {};
  std::uint32_t deadKeyState = 0;
  platform::UniChar characters[256];
  platform::UniCharCount length = 0;
  // The zero after the action is the modifier state, so shift or option held at the moment does
  // not alter the text.
  const auto status = platform::UCKeyTranslate(layout, keyCode, platform::kUCKeyActionDisplay, 0,
                                               platform::LMGetKbdType(), platform::kUCKeyTranslateNoDeadKeysMask,
                                               &deadKeyState, std::size(characters), &length, characters);
  if (status != 0) return {};
  return std::u16string(characters, length);
}

bool isPrintable(const platform::UTF16Text& text) {
  // An empty text passes this loop, which is why keyCodeString() tests the length first.
  for (std::size_t offset = 0; offset < text.length(); offset = text.characterEnd(offset))
    if (!printableCharacters().contains(text.scalarAt(offset))) return false;
  return true;
}

// An integral number that `T` holds exactly; Booleans and text are no numbers here.
template <class T>
std::optional<T> exactly(const Value* value) {
  if (!value) return std::nullopt;
  if (auto integer = value->integer()) {
    // Refused rather than cut: for 16 bits, 65535 passes, while 65536 would become 0 in the cast.
    if (*integer < 0 || static_cast<std::uint64_t>(*integer) > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(*integer);
  }
  if (auto natural = value->unsignedInteger()) {
    if (*natural > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(*natural);
  }
  if (auto real = value->real()) {
    // 2^64 itself is the first double past the largest 64-bit value.
    const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
    // Written as a negation so that NaN fails too. For 16 bits the limit is 65536.0: 36.0 passes,
    // 36.5 and 65536.0 do not.
    if (!(*real >= 0) || *real >= limit || std::trunc(*real) != *real) return std::nullopt;
    return static_cast<T>(*real);
  }
  return std::nullopt;
}

}  // namespace

// Caps lock and the device-dependent low bits go here: 0x130108 becomes 0x120000, command and
// shift.
QVShortcut::QVShortcut(std::uint16_t keyCode, NSEventModifierFlags modifierFlags)
    : keyCode_(keyCode), modifierFlags_(modifierFlags & keptModifiers) {}

QVShortcut::QVShortcut(const platform::NSEvent& event) : QVShortcut(event.keyCode, event.modifierFlags) {}

std::string QVShortcut::keyCodeString() const {
  if (auto fixed = fixedTexts().find(keyCode()); fixed != fixedTexts().end()) return fixed->second.text;
  const platform::UTF16Text text(translatedKey(keyCode()));
  if (text.length() == 0 || !isPrintable(text)) return "";
  return platform::UTF16Text::uppercased(text.utf8());
}

std::string QVShortcut::modifierFlagsString() const {
  std::string symbols;
  const auto flags = modifierFlags();
  // The function flag has no symbol here, so 0x900000 shows as the command sign alone.
  if (flags & platform::NSEventModifierFlagControl) symbols += "\u2303";
  if (flags & platform::NSEventModifierFlagOption) symbols += "\u2325";
  if (flags & platform::NSEventModifierFlagShift) symbols += "\u21E7";
  if (flags & platform::NSEventModifierFlagCommand) symbols += "\u2318";
  return symbols;
}

std::string QVShortcut::keyCodeStringForKeyEquivalent() const {
  auto fixed = fixedTexts().find(keyCode());
  if (fixed != fixedTexts().end() && fixed->second.forKeyEquivalent) return fixed->second.text;
  // Letters leave in lower case, "K" as "k", the form alreadyTaken() compares with a menu item's
  // lowercased equivalent.
  return platform::UTF16Text::lowercased(keyCodeString());
}

std::uint32_t QVShortcut::carbonKeyCode() const { return keyCode(); }

// The function flag has no counterpart in this mapping: 0x920000 and 0x120000 both give cmdKey |
// shiftKey.
std::uint32_t QVShortcut::carbonFlags() const {
  const auto flags = modifierFlags();
  std::uint32_t carbon = 0;
  if (flags & platform::NSEventModifierFlagCommand) carbon |= platform::cmdKey;
  if (flags & platform::NSEventModifierFlagShift) carbon |= platform::shiftKey;
  if (flags & platform::NSEventModifierFlagOption) carbon |= platform::optionKey;
  if (flags & platform::NSEventModifierFlagControl) carbon |= platform::controlKey;
  return carbon;
}

Value::Dict QVShortcut::encode() const {
  return {{"keyCode", keyCode()}, {"modifierFlags", modifierFlags()}};
}

QVShortcut::Ref QVShortcut::decode(const Value::Dict& fields) {
  auto read = [&](const char* key) -> std::int64_t {
    auto found = fields.find(key);
    // An absent field reads as 0, so empty fields decode to key code 0 without modifiers.
    return found == fields.end() ? 0 : found->second.longLongValue();
  };
  const std::int64_t keyCode = read("keyCode");
  const std::int64_t flags = read("modifierFlags");
  // Tested before the cast, which would turn 65537 into key code 1.
  if (keyCode < 0 || keyCode > std::numeric_limits<std::uint16_t>::max() || flags < 0) return nullptr;
  auto shortcut = make(static_cast<std::uint16_t>(keyCode), 0);
  // Set after construction because the constructor would mask the archived flags.
  shortcut->setModifierFlags(static_cast<NSEventModifierFlags>(flags));
  return shortcut;
}

platform::Bytes QVShortcut::archivedData(const QVShortcut& shortcut) {
  return platform::KeyedArchiver::archivedNumberObject(archiveClassName, shortcut.encode());
}

QVShortcut::Ref QVShortcut::unarchived(const platform::Bytes& archive) {
  auto fields = platform::KeyedArchiver::unarchivedNumberObject(archive, archiveClassName, {"keyCode", "modifierFlags"});
  return fields ? decode(*fields) : nullptr;
}

Value::Dict QVShortcut::toJson() const {
  return {{"keyCode", keyCode()},
          {"modifierFlags", modifierFlags()},
          {"keyCodeString", keyCodeString()},
          {"modifierFlagsString", modifierFlagsString()}};
}

// Stricter than decode(): an absent field gives no shortcut instead of 0, and the flags pass
// through the masking constructor.
QVShortcut::Ref QVShortcut::fromJson(const std::optional<Value::Dict>& json) {
  if (!json) return nullptr;
  auto field = [&](const char* key) -> const Value* {
    auto found = json->find(key);
    return found == json->end() ? nullptr : &found->second;
  };
  auto keyCode = exactly<std::uint16_t>(field("keyCode"));
  auto flags = exactly<std::uint64_t>(field("modifierFlags"));
  if (!keyCode || !flags) return nullptr;
  return make(*keyCode, *flags);
}

// The mask applies again: a decoded shortcut with flags 0x110000 copies to 0x100000, and the two
// are not equal.
QVShortcut::Ref QVShortcut::copy() const { return make(keyCode(), modifierFlags()); }

bool QVShortcut::isEqual(const platform::Object& other) const {
  const auto* shortcut = dynamic_cast<const QVShortcut*>(&other);
  return shortcut && shortcut->keyCode() == keyCode() && shortcut->modifierFlags() == modifierFlags();
}

std::size_t QVShortcut::hash() const {
  // Built from the same two values as isEqual(), so equal shortcuts hash alike. Changing either
  // through a setter while the shortcut is a key in a hashed table would leave it in the wrong
  // bucket.
  return std::hash<NSEventModifierFlags>{}(modifierFlags()) + static_cast<std::size_t>(keyCode());
}

}  // namespace QVShortcutView
