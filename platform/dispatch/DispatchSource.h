#pragma once
// Makes dispatch sources. Only timer sources exist here.

#include <memory>

#include "platform/dispatch/DispatchSourceTimer.h"

namespace platform {

class DispatchQueue;

struct DispatchSource {
  // A suspended timer source whose handlers run on `queue` (null: the default global queue).
  static std::shared_ptr<DispatchSourceTimer> makeTimerSource(std::shared_ptr<DispatchQueue> queue = nullptr);
};

}  // namespace platform
