/*
 * Reads the user's keyboard shortcuts from the preferences file and reports them as dictionaries
 * with Carbon modifiers. Each stored entry passes through hotKeyOf, which checks its shape and has
 * its event flags translated, and entries that fail are left out. A missing file gives the
 * built-in defaults instead, while a file of the wrong shape is an error.
 */
#include "platform/carbon/SymbolicHotKeys.h"

#include <filesystem>

#include "platform/appkit/NSEventModifierFlags.h"
#include "platform/carbon/CarbonEvents.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {
namespace {

Value::Dict hotKey(std::int64_t keyCode, std::uint64_t carbonModifiers, bool enabled) {
  return {{kHISymbolicHotKeyCode, keyCode},
          {kHISymbolicHotKeyModifiers, carbonModifiers},
          {kHISymbolicHotKeyEnabled, enabled}};
}

Value::Array defaultHotKeys() {
  return {hotKey(49, cmdKey, true), hotKey(49, controlKey, true), hotKey(20, shiftKey | cmdKey, true),
          hotKey(21, shiftKey | cmdKey, true), hotKey(23, shiftKey | cmdKey, true)};
}

// Translates bit by bit and drops flags not listed here; shift with command gives 0x200 | 0x100 =
// 0x300.
std::uint64_t carbonModifiersOf(std::uint64_t eventFlags) {
  std::uint64_t modifiers = 0;
  if (eventFlags & NSEventModifierFlagCommand) modifiers |= cmdKey;
  if (eventFlags & NSEventModifierFlagShift) modifiers |= shiftKey;
  if (eventFlags & NSEventModifierFlagCapsLock) modifiers |= alphaLock;
  if (eventFlags & NSEventModifierFlagOption) modifiers |= optionKey;
  if (eventFlags & NSEventModifierFlagControl) modifiers |= controlKey;
  return modifiers;
}

// None for an entry without an "enabled" Boolean or without numeric parameters.
std::optional<Value> hotKeyOf(const Value& entry) {
  const Value* enabled = entry.find("enabled");
  const Value* value = entry.find("value");
  const Value* parameters = value ? value->find("parameters") : nullptr;
  if (!enabled || !enabled->isNumber() || !parameters || !parameters->array()) return std::nullopt;
  const auto& list = *parameters->array();
  // The character at index 0 is not needed; the key code is at 1 and the flags at 2, hence at
  // least three elements.
  if (list.size() < 3 || !list[1].isNumber() || !list[2].isNumber()) return std::nullopt;
  return hotKey(list[1].longLongValue(), carbonModifiersOf(list[2].unsignedValue()), enabled->boolValue());
}

}  // namespace

OSStatus CopySymbolicHotKeys(Value::Array& outHotKeyArray) {
  const std::string hostPath = Root::map(UserDefaults::pathOfDomain("com.apple.symbolichotkeys"));
  std::error_code error;
  // A failing check also returns false, so a path that cannot be examined gives the defaults.
  if (!std::filesystem::exists(hostPath, error)) {
    outHotKeyArray = defaultHotKeys();
    return noErr;
  }
  auto stored = PropertyList::readFile(hostPath);
  const Value* hotKeys = stored ? stored->find("AppleSymbolicHotKeys") : nullptr;
  if (!hotKeys || !hotKeys->dict()) return paramErr;
  // Cleared only once the file has proved usable, so paramErr leaves the caller's array untouched.
  outHotKeyArray.clear();
  for (const auto& [identifier, entry] : *hotKeys->dict())
    if (auto converted = hotKeyOf(entry)) outHotKeyArray.push_back(std::move(*converted));
  return noErr;
}

}  // namespace platform
