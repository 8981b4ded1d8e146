#pragma once
// Once-only work, thread-safe: the first caller runs the block, the others wait until it has finished.
// If the block throws, the next caller tries again.

#include <functional>
#include <mutex>

namespace platform {

using DispatchOnceFlag = std::once_flag;

inline void dispatchOnce(DispatchOnceFlag& flag, const std::function<void()>& block) { std::call_once(flag, block); }

}  // namespace platform
