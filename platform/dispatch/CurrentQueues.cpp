/*
 * Keeps a list of current queues per thread, compared by address; a scope swaps in a whole list
 * and puts the old one back, so nested scopes must end in reverse order.
 */
#include "platform/dispatch/CurrentQueues.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

thread_local CurrentQueues::Chain currentChain;

}  // namespace

bool CurrentQueues::contains(const DispatchQueue& queue) {
  return std::find(currentChain.begin(), currentChain.end(), &queue) != currentChain.end();
}

CurrentQueues::Chain CurrentQueues::with(const DispatchQueue& queue) {
  // Works on a copy, which the caller can carry to another thread.
  Chain chain = currentChain;
  chain.push_back(&queue);
  return chain;
}

CurrentQueues::Scope::Scope(Chain chain) : previous_(std::exchange(currentChain, std::move(chain))) {}

CurrentQueues::Scope::~Scope() { currentChain = std::move(previous_); }

}  // namespace platform
