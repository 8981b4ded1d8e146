#pragma once
// One keyboard combination: a virtual key code and the modifier flags shift, control, option,
// command and function. The hot-key manager keys its registrations by it; the checks compare it with
// menu key equivalents and system hot keys; the recorder shows its texts. Stored as a keyed archive
// or as its JSON form.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/NSEvent.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace QVShortcutView {

class QVShortcut : public platform::Object {
 public:
  using Ref = std::shared_ptr<QVShortcut>;
  static constexpr const char* archiveClassName = "QVShortcutView.QVShortcut";
  // Shift, control, option, command and function.
  static constexpr platform::NSEventModifierFlags keptModifiers = 0x9e0000;

  // The flags are kept to `keptModifiers`. There is no shortcut without a key.
  QVShortcut(std::uint16_t keyCode, platform::NSEventModifierFlags modifierFlags);
  explicit QVShortcut(const platform::NSEvent& event);
  QVShortcut() = delete;

  static Ref make(std::uint16_t keyCode, platform::NSEventModifierFlags modifierFlags) {
    return std::make_shared<QVShortcut>(keyCode, modifierFlags);
  }

  // Written as given, unmasked.
  virtual std::uint16_t keyCode() const { return keyCode_; }
  virtual void setKeyCode(std::uint16_t keyCode) { keyCode_ = keyCode; }
  virtual platform::NSEventModifierFlags modifierFlags() const { return modifierFlags_; }
  virtual void setModifierFlags(platform::NSEventModifierFlags flags) { modifierFlags_ = flags; }

  // The key's display text ("Space", "F5", "K"); empty for a key without printable text.
  virtual std::string keyCodeString() const;
  // "⌃⌥⇧⌘" for the flags held, in that order.
  virtual std::string modifierFlagsString() const;
  // The key's text as menu key equivalents write it ("Space", "F5", "k").
  virtual std::string keyCodeStringForKeyEquivalent() const;
  virtual std::uint32_t carbonKeyCode() const;
  virtual std::uint32_t carbonFlags() const;

  // The keyed archive's fields ("keyCode", "modifierFlags") and the object decoded from them; none
  // for a key code outside 0...65535 or negative flags. Decoded flags are kept as archived.
  virtual platform::Value::Dict encode() const;
  static Ref decode(const platform::Value::Dict& fields);
  // The archive itself, decoded securely (this class only).
  static platform::Bytes archivedData(const QVShortcut& shortcut);
  static Ref unarchived(const platform::Bytes& archive);

  // {"keyCode", "modifierFlags", "keyCodeString", "modifierFlagsString"}; read back from the first
  // two, which must be integral numbers in range (the texts are ignored).
  virtual platform::Value::Dict toJson() const;
  static Ref fromJson(const std::optional<platform::Value::Dict>& json);

  // A new shortcut with the flags kept to `keptModifiers`.
  virtual Ref copy() const;

  bool isEqual(const platform::Object& other) const override;
  std::size_t hash() const;
  std::string className() const override { return archiveClassName; }

 private:
  std::uint16_t keyCode_;
  platform::NSEventModifierFlags modifierFlags_;
};

// Equality and hash for the manager's tables.
struct QVShortcutHash {
  std::size_t operator()(const QVShortcut::Ref& shortcut) const { return shortcut->hash(); }
};
struct QVShortcutEqual {
  bool operator()(const QVShortcut::Ref& a, const QVShortcut::Ref& b) const { return a->isEqual(*b); }
};

}  // namespace QVShortcutView
