/*
 * Checks an atomic flag just before calling the block, so cancel() may come from another thread
 * than perform().
 */
#include "platform/dispatch/DispatchWorkItem.h"

namespace platform {

DispatchWorkItem::DispatchWorkItem(std::function<void()> block) : block_(std::move(block)) {}

void DispatchWorkItem::perform() {
  if (!isCancelled() && block_) block_();
}

void DispatchWorkItem::cancel() { cancelled_.store(true); }

bool DispatchWorkItem::isCancelled() const { return cancelled_.load(); }

}  // namespace platform
