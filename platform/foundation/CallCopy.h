#pragma once
// A stored handler may replace or clear itself while it runs (a one-shot handler, one that hands over
// to another). Called in place, the running closure and everything it captured would be destroyed
// under it: a handler is called through a copy of it.

#include <functional>
#include <utility>

namespace platform {

template <class Result, class... Parameters, class... Arguments>
Result callCopy(const std::function<Result(Parameters...)>& handler, Arguments&&... arguments) {
  const std::function<Result(Parameters...)> running = handler;
  return running(std::forward<Arguments>(arguments)...);
}

}  // namespace platform
