/*
 * Holds the process's one transport and connects it to the Core Foundation centres. The first
 * request creates a default, while an install swaps in another and disconnects the old one; the
 * scoped class pairs two installs.
 */
#include "platform/corefoundation/NotificationTransport.h"

#include <mutex>
#include <utility>

#include "platform/corefoundation/CFNotificationCenter.h"
#include "platform/corefoundation/DBusNotificationTransport.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/foundation/Logging.h"

namespace platform {

namespace {

std::mutex installedMutex;
// Null until first use, and again after installing null; the next shared() then connects a
// default.
std::shared_ptr<NotificationTransport> installed;

std::shared_ptr<NotificationTransport> connectDefault() {
  if (auto bus = DBusNotificationTransport::connectToSystemBus()) return bus;
  NSLog("distributed notifications stay inside this process");
  return std::make_shared<LoopbackNotificationTransport>();
}

}  // namespace

std::shared_ptr<NotificationTransport> NotificationTransport::shared() {
  std::lock_guard lock(installedMutex);
  // Checked and filled under the lock, so that two first callers cannot both connect.
  if (!installed) {
    installed = connectDefault();
    installed->setReceiver(&CFNotificationCenter::receive);
  }
  return installed;
}

std::shared_ptr<NotificationTransport> NotificationTransport::install(std::shared_ptr<NotificationTransport> transport) {
  // Connected before it becomes visible, so that nobody can post through it while it has no
  // receiver.
  if (transport) transport->setReceiver(&CFNotificationCenter::receive);
  std::shared_ptr<NotificationTransport> previous;
  {
    std::lock_guard lock(installedMutex);
    previous = std::exchange(installed, std::move(transport));
  }
  if (previous) previous->setReceiver(nullptr);
  return previous;
}

ScopedNotificationTransport::ScopedNotificationTransport(std::shared_ptr<NotificationTransport> transport)
    : previous_(NotificationTransport::install(std::move(transport))) {}

// Installing the previous transport again also restores the receiver it lost when it was replaced.
ScopedNotificationTransport::~ScopedNotificationTransport() { NotificationTransport::install(std::move(previous_)); }

}  // namespace platform
