/*
 * Gives each registration a process-wide id without a lock and hands its service reference back on
 * destruction.
 */
#include "Sources/QVShortcutView/QVHotKey.h"

#include <atomic>
#include <limits>

namespace QVShortcutView {
namespace {

std::atomic<std::uint32_t> hotKeyIDCounter{0};

}  // namespace

QVHotKey::~QVHotKey() {
  if (hotKeyRef_) platform::UnregisterEventHotKey(hotKeyRef_);
}

std::optional<std::uint32_t> QVHotKey::nextID() {
  std::uint32_t last = hotKeyIDCounter.load();
  do {
    // Stopping here keeps last + 1 from wrapping to 0 and repeating ids.
    if (last == std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  } while (!hotKeyIDCounter.compare_exchange_weak(last, last + 1));
  return last + 1;
}

void QVHotKey::setLastIDForTesting(std::uint32_t id) { hotKeyIDCounter = id; }

}  // namespace QVShortcutView
