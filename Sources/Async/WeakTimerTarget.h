#pragma once
// The target of a timer made by Async::timer: it stands between the timer and its owner, so that the
// timer never keeps the owner alive, and re-arms the timer after a wake.

#include <functional>
#include <memory>

#include "platform/corefoundation/Timer.h"
#include "platform/foundation/Object.h"

namespace Async {

class WeakTimerTarget final : public platform::Object {
 public:
  // Seconds after a wake until the timer is moved on.
  static constexpr double wakeDelay = 2.0;

  // Made, and registered for the workspace's did-wake notification.
  static std::shared_ptr<WeakTimerTarget> make();
  ~WeakTimerTarget() override;

  std::function<void(platform::Timer&)> handler;
  std::shared_ptr<platform::Timer> timer;
  std::weak_ptr<void> target;

  // The timer's selector.
  void fire(platform::Timer& firing);

 private:
  WeakTimerTarget() = default;
  void didWake();

  std::shared_ptr<platform::Object> observer_;
};

}  // namespace Async
