/*
 * Sends notifications as system bus signals and receives them on a reader thread. That thread
 * loops through three steps: process a bounded round of bus work, which queues decoded signals
 * through the sd-bus callback, hand the queue to the receiver, then sleep until the bus or the
 * eventfd stirs. The bus mutex covers the connection and the queue, and is released while sleeping
 * and while the receiver runs. Posting threads use the same connection under that mutex and wake
 * the reader afterwards.
 */
#include "platform/corefoundation/DBusNotificationTransport.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/foundation/Logging.h"

namespace platform {

namespace {

// Path and interface must equal objectPath and interfaceName, or posts would not come back. No
// member is named, so both kinds of signal match.
constexpr const char* matchRule =
    "type='signal',path='/qv/platform/DistributedCenter',interface='qv.platform.DistributedCenter'";

// The bus is asked, since the message body carries no identity. None unless both uid and pid are
// known; the notification is still delivered then, without a sender.
std::optional<SenderIdentity> senderOf(sd_bus_message* message) {
  sd_bus_creds* creds = nullptr;
  if (sd_bus_query_sender_creds(message, SD_BUS_CREDS_EUID | SD_BUS_CREDS_PID, &creds) < 0) return std::nullopt;
  uid_t uid = 0;
  pid_t pid = 0;
  bool known = sd_bus_creds_get_euid(creds, &uid) >= 0 && sd_bus_creds_get_pid(creds, &pid) >= 0;
  sd_bus_creds_unref(creds);
  if (!known) return std::nullopt;
  return SenderIdentity{uid, pid};
}

// Fields must be read in signature order, name before bytes. Both point into the message, so they
// are copied before the callback returns.
std::optional<TransportedNotification> readSignal(sd_bus_message* message) {
  TransportedNotification notification;
  const char* name = nullptr;
  if (sd_bus_message_is_signal(message, DBusNotificationTransport::interfaceName,
                               DBusNotificationTransport::notificationSignal)) {
    const void* bytes = nullptr;
    size_t size = 0;
    if (sd_bus_message_read(message, "s", &name) < 0) return std::nullopt;
    if (sd_bus_message_read_array(message, 'y', &bytes, &size) < 0) return std::nullopt;
    notification.channel = NotificationChannel::Distributed;
    if (size > 0) notification.userInfo.assign(static_cast<const std::uint8_t*>(bytes),
                                               static_cast<const std::uint8_t*>(bytes) + size);
  } else if (sd_bus_message_is_signal(message, DBusNotificationTransport::interfaceName,
                                      DBusNotificationTransport::darwinSignal)) {
    if (sd_bus_message_read(message, "s", &name) < 0) return std::nullopt;
    notification.channel = NotificationChannel::Darwin;
  } else {
    return std::nullopt;
  }
  notification.name = name ? name : "";
  notification.sender = senderOf(message);
  return notification;
}

}  // namespace

struct DBusSignalHandler {
  // Runs inside sd_bus_process, so on the reader thread with busMutex_ held. Returning 0 lets
  // sd-bus go on with the message.
  static int onSignal(sd_bus_message* message, void* transport, sd_bus_error*) {
    static_cast<DBusNotificationTransport*>(transport)->queueReceived(message);
    return 0;
  }
};

std::shared_ptr<DBusNotificationTransport> DBusNotificationTransport::connectToSystemBus() {
  sd_bus* bus = nullptr;
  if (int result = sd_bus_open_system(&bus); result < 0) {
    NSLog("distributed notifications: cannot connect to the system bus: " + std::string(std::strerror(-result)));
    return nullptr;
  }
  // Non-blocking, so neither waking nor draining the counter can stall a thread.
  int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd < 0) {
    sd_bus_unref(bus);
    return nullptr;
  }
  std::shared_ptr<DBusNotificationTransport> transport(new DBusNotificationTransport(bus, wakeFd));
  // Synchronous, so that the bus routes every signal to this process once this returns.
  if (int result = sd_bus_add_match(bus, &transport->match_, matchRule, &DBusSignalHandler::onSignal,
                                    transport.get());
      result < 0) {
    NSLog("distributed notifications: cannot listen on the system bus: " + std::string(std::strerror(-result)));
    return nullptr;
  }
  // Started last, when match_ is set. The thread gets a raw pointer: a shared one would keep the
  // transport alive, and the destructor that stops the thread would not run.
  transport->thread_ = std::thread([raw = transport.get()] { raw->run(); });
  return transport;
}

DBusNotificationTransport::DBusNotificationTransport(sd_bus* bus, int wakeFd) : bus_(bus), wakeFd_(wakeFd) {}

DBusNotificationTransport::~DBusNotificationTransport() {
  // The flag is set before the wake-up so that the woken thread sees it. The join comes before the
  // releases because the thread uses the bus and the eventfd.
  stopping_ = true;
  wake();
  if (thread_.joinable()) thread_.join();
  sd_bus_slot_unref(match_);
  sd_bus_flush_close_unref(bus_);
  close(wakeFd_);
}

bool DBusNotificationTransport::post(NotificationChannel channel, const std::string& name, const Bytes& userInfo) {
  std::lock_guard lock(busMutex_);
  sd_bus_message* message = nullptr;
  bool distributed = channel == NotificationChannel::Distributed;
  // Each step runs only if those before it succeeded, so `result` ends as the first error. User
  // info is left out on the Darwin channel.
  int result = sd_bus_message_new_signal(bus_, &message, objectPath, interfaceName,
                                         distributed ? notificationSignal : darwinSignal);
  if (result >= 0) result = sd_bus_message_append(message, "s", name.c_str());
  if (result >= 0 && distributed) result = sd_bus_message_append_array(message, 'y', userInfo.data(), userInfo.size());
  if (result >= 0) result = sd_bus_send(bus_, message, nullptr);
  sd_bus_message_unref(message);
  // Sending may merely queue the message; the flush writes it out before post returns.
  if (result >= 0) result = sd_bus_flush(bus_);
  wake();  // the reader waits with the events it had asked for before this post
  return result >= 0;
}

void DBusNotificationTransport::setReceiver(Receiver receiver) {
  std::lock_guard lock(receiverMutex_);
  receiver_ = std::move(receiver);
}

void DBusNotificationTransport::queueReceived(sd_bus_message* message) {
  if (auto notification = readSignal(message)) received_.push_back(std::move(*notification));
}

void DBusNotificationTransport::run() {
  while (!stopping_) {
    const Round round = processRound();
    if (round == Round::Failed) return;
    deliverReceived();  // outside the bus lock: a receiver may post
    // A full round skips the wait, because messages sd-bus has already read into its own queue
    // would not make the socket readable.
    if (round == Round::Drained && !waitForBus()) return;
  }
}

// With 150 steps waiting, two rounds of 64 return Full and a third does the last 22 and returns
// Drained. The lock is free between rounds, which lets posts in.
DBusNotificationTransport::Round DBusNotificationTransport::processRound() {
  std::lock_guard lock(busMutex_);
  for (int processed = 0; processed < maxMessagesPerRound; ++processed) {
    int result = sd_bus_process(bus_, nullptr);
    if (result == 0) return Round::Drained;
    if (result < 0) {
      NSLog("distributed notifications: the system bus failed: " + std::string(std::strerror(-result)));
      return Round::Failed;
    }
  }
  return Round::Full;
}

bool DBusNotificationTransport::waitForBus() {
  pollfd fds[2] = {};
  std::uint64_t timeoutUsec = UINT64_MAX;
  {
    // Held just long enough to ask what to wait for; holding it through poll would block every
    // post until something arrived.
    std::lock_guard lock(busMutex_);
    int events = sd_bus_get_events(bus_);
    if (events < 0) return false;
    fds[0] = pollfd{sd_bus_get_fd(bus_), static_cast<short>(events), 0};
    // An absolute CLOCK_MONOTONIC time in microseconds, with UINT64_MAX for no deadline.
    sd_bus_get_timeout(bus_, &timeoutUsec);
  }
  fds[1] = pollfd{wakeFd_, POLLIN, 0};
  int timeoutMs = -1;
  if (timeoutUsec != UINT64_MAX) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t nowUsec = static_cast<std::uint64_t>(now.tv_sec) * 1000000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    // Rounded up: 1500 microseconds left give (1500 + 999) / 1000 = 2 ms. Rounding down would wake
    // before the deadline and spin. A deadline already past gives 0.
    std::uint64_t wait = timeoutUsec > nowUsec ? (timeoutUsec - nowUsec + 999) / 1000 : 0;
    timeoutMs = wait > INT_MAX ? INT_MAX : static_cast<int>(wait);
  }
  if (poll(fds, 2, timeoutMs) < 0 && errno != EINTR) return false;
  if (fds[1].revents & POLLIN) {
    std::uint64_t count = 0;
    // One read resets the counter however many wake-ups it holds; left unread, it would make the
    // next poll return at once.
    [[maybe_unused]] auto ignored = read(wakeFd_, &count, sizeof count);
  }
  return true;
}

// The eventfd stays readable until it is read, so a wake-up sent before the reader reaches poll is
// not lost.
void DBusNotificationTransport::wake() const {
  std::uint64_t one = 1;
  [[maybe_unused]] auto ignored = write(wakeFd_, &one, sizeof one);
}

// Takes the batch and a copy of the receiver under their locks, then calls with neither held, so a
// receiver may post or replace itself. Without a receiver the batch is dropped.
void DBusNotificationTransport::deliverReceived() {
  std::vector<TransportedNotification> batch;
  {
    std::lock_guard lock(busMutex_);
    batch.swap(received_);
  }
  Receiver receiver;
  {
    std::lock_guard lock(receiverMutex_);
    receiver = receiver_;
  }
  if (!receiver) return;
  for (const auto& notification : batch) receiver(notification);
}

}  // namespace platform
