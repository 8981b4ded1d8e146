/*
 * Resolves a null queue before the timer is constructed, so the timer can use its queue unchecked.
 */
#include "platform/dispatch/DispatchSource.h"

#include "platform/dispatch/DispatchQueue.h"

namespace platform {

std::shared_ptr<DispatchSourceTimer> DispatchSource::makeTimerSource(std::shared_ptr<DispatchQueue> queue) {
  return std::make_shared<DispatchSourceTimer>(queue ? std::move(queue) : DispatchQueue::global());
}

}  // namespace platform
