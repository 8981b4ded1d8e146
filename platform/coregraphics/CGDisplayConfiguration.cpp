/*
 * Keeps one process-wide list of display callbacks and runs them when a change is posted. The
 * delivery lock is held while callbacks run and during removal, which is how removal waits for
 * them; the list lock covers only short accesses to the list. Where both are taken, the delivery
 * lock comes first.
 */
#include "platform/coregraphics/CGDisplayConfiguration.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct Registration {
  // Spelled out for compilers without parenthesised aggregate initialisation (clang 14).
  Registration(CGDisplayReconfigurationCallBack callback, void* userInfo) : callback(callback), userInfo(userInfo) {}
  CGDisplayReconfigurationCallBack callback;
  void* userInfo;
  // Cleared on removal, so that a delivery already working from its own copy of the list skips
  // this entry.
  std::atomic<bool> active{true};
};

class ReconfigurationCallbacks {
 public:
  // Takes only the list lock, so registering does not wait for a delivery. A callback added during
  // one first runs at the next post.
  void add(CGDisplayReconfigurationCallBack callback, void* userInfo) {
    auto registration = std::make_shared<Registration>(callback, userInfo);
    std::lock_guard lock(listMutex_);
    registrations_.push_back(std::move(registration));
  }

  // The caller must not hold a lock that a running callback may need, or both would wait forever.
  void remove(CGDisplayReconfigurationCallBack callback, void* userInfo) {
    // Waits for a delivery on another thread to end, so that its user info may go away after this.
    std::lock_guard delivering(deliveryMutex_);
    std::lock_guard lock(listMutex_);
    std::erase_if(registrations_, [&](const std::shared_ptr<Registration>& registration) {
      if (registration->callback != callback || registration->userInfo != userInfo) return false;
      registration->active = false;
      return true;
    });
  }

  void post(CGDirectDisplayID display, CGDisplayChangeSummaryFlags flags) {
    std::lock_guard delivering(deliveryMutex_);
    std::vector<std::shared_ptr<Registration>> snapshot;
    {
      std::lock_guard lock(listMutex_);
      // Callbacks run from a copy, without the list lock, so they may add or remove registrations.
      // The shared pointers keep removed entries alive until the loop ends.
      snapshot = registrations_;
    }
    for (const auto& registration : snapshot) {
      if (registration->active) registration->callback(display, flags, registration->userInfo);
    }
  }

 private:
  std::recursive_mutex deliveryMutex_;  // recursive: a callback may remove itself
  std::mutex listMutex_;
  std::vector<std::shared_ptr<Registration>> registrations_;
};

ReconfigurationCallbacks& callbacks() {
  static ReconfigurationCallbacks* shared = new ReconfigurationCallbacks;  // used from any thread until exit
  return *shared;
}

}  // namespace

CGError CGDisplayRegisterReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void* userInfo) {
  if (!callback) return kCGErrorIllegalArgument;
  callbacks().add(callback, userInfo);
  return kCGErrorSuccess;
}

CGError CGDisplayRemoveReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void* userInfo) {
  if (!callback) return kCGErrorIllegalArgument;
  callbacks().remove(callback, userInfo);
  return kCGErrorSuccess;
}

void CGDisplayPostReconfiguration(CGDirectDisplayID display, CGDisplayChangeSummaryFlags flags) {
  callbacks().post(display, flags);
}

// These are two separate deliveries, so a post from another thread can fall between them. The
// second carries both flags in one call: 8 | 4096 = 4104.
void CGDisplayPostMainDisplayReconfiguration() {
  CGDisplayPostReconfiguration(kCGSimulatedMainDisplay, kCGDisplayBeginConfigurationFlag);
  CGDisplayPostReconfiguration(kCGSimulatedMainDisplay, kCGDisplaySetModeFlag | kCGDisplayDesktopShapeChangedFlag);
}

}  // namespace platform
