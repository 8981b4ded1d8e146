// Stored shortcuts come from the user's defaults: whatever the bytes, as a keyed archive or as JSON
// text read for the dictionary form, decoding gives a shortcut or nothing, and a decoded one comes
// back equal from both forms.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "Sources/QVShortcutView/QVShortcut.h"
#include "platform/foundation/JSONReader.h"

namespace {

void checkRoundTrips(const QVShortcutView::QVShortcut& shortcut) {
  auto archived = QVShortcutView::QVShortcut::unarchived(QVShortcutView::QVShortcut::archivedData(shortcut));
  if (!archived || !archived->isEqual(shortcut)) __builtin_trap();
  auto fromJson = QVShortcutView::QVShortcut::fromJson(shortcut.toJson());
  if (!fromJson || !fromJson->isEqual(*shortcut.copy())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::Bytes bytes(data, data + size);
  if (auto shortcut = QVShortcutView::QVShortcut::unarchived(bytes)) checkRoundTrips(*shortcut);
  auto json = platform::JSONReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
  if (const auto* value = std::get_if<platform::Value>(&json); value && value->dict())
    if (auto shortcut = QVShortcutView::QVShortcut::fromJson(*value->dict())) checkRoundTrips(*shortcut);
  return 0;
}
