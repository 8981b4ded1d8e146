#include "Sources/QVCFNotificationManager/QVCFNotificationCenter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/corefoundation/CFNotificationCenter.h"
#include "platform/dispatch/DispatchQueue.h"

namespace QVCFNotificationManager {

struct QVCFNotificationCenter::Registration {
  Target observer;
  Selector selector;
  ReceiveHandler receiveHandler;
  ResponseHandler callbackHandler;
};

// The registry, shared with the system callback and the main-queue blocks, which may outlive the
// centre. One lock guards the table and the registrations' fields.
struct QVCFNotificationCenter::State {
  explicit State(bool sandbox) : isSandbox(sandbox) {}

  const bool isSandbox;
  mutable std::mutex mutex;
  std::map<std::string, std::vector<std::shared_ptr<Registration>>> observerDict;

  void post(const std::string& name, const UserInfo& userInfo) const {
    platform::CFNotificationCenter::distributedCenter().postNotification(
        name, std::nullopt, isSandbox ? std::nullopt : userInfo,
        platform::kCFNotificationDeliverImmediately | platform::kCFNotificationPostToAllSessions);
  }
};

namespace {

std::mutex sharedMutex;
std::shared_ptr<QVCFNotificationCenter> sharedCenter;

UserInfo userInfoOf(const platform::Value& received) {
  if (const auto* dict = received.dict()) return *dict;
  return std::nullopt;
}

}  // namespace

QVCFNotificationCenter& QVCFNotificationCenter::shared() {
  std::lock_guard lock(sharedMutex);
  if (!sharedCenter) sharedCenter = std::make_shared<QVCFNotificationCenter>();
  return *sharedCenter;
}

std::shared_ptr<QVCFNotificationCenter> QVCFNotificationCenter::setShared(std::shared_ptr<QVCFNotificationCenter> center) {
  std::lock_guard lock(sharedMutex);
  return std::exchange(sharedCenter, std::move(center));
}

QVCFNotificationCenter::QVCFNotificationCenter() : QVCFNotificationCenter(std::getenv(sandboxVariable) != nullptr) {}

QVCFNotificationCenter::QVCFNotificationCenter(bool isSandbox) : state_(std::make_shared<State>(isSandbox)) {}

QVCFNotificationCenter::~QVCFNotificationCenter() { removeAllObservers(); }

bool QVCFNotificationCenter::isSandbox() const { return state_->isSandbox; }

void QVCFNotificationCenter::addObserver(const Target& target, const std::string& name, ReceiveHandler handler) {
  add(target, name, nullptr, std::move(handler), nullptr);
}

void QVCFNotificationCenter::addObserver(const Target& target, const std::string& name, Selector selector) {
  add(target, name, std::move(selector), nullptr, nullptr);
}

void QVCFNotificationCenter::addObserver(const Target& target, const std::string& name, ResponseHandler response) {
  add(target, name, nullptr, nullptr, std::move(response));
}

void QVCFNotificationCenter::add(const Target& target, const std::string& name, Selector selector,
                                 ReceiveHandler handler, ResponseHandler response) {
  if (name.empty() || !target) return;
  std::lock_guard lock(state_->mutex);
  auto held = state_->observerDict.find(name);
  if (held != state_->observerDict.end()) {
    for (auto& registration : held->second) {
      if (registration->observer.get() != target.get()) continue;
      registration->selector = std::move(selector);
      registration->receiveHandler = std::move(handler);
      registration->callbackHandler = std::move(response);
      return;
    }
    held->second.push_back(std::make_shared<Registration>(
        Registration{target, std::move(selector), std::move(handler), std::move(response)}));
    return;
  }
  std::weak_ptr<State> weakState = state_;
  platform::CFNotificationCenter::distributedCenter().addObserver(
      state_.get(),
      [weakState](platform::CFNotificationCenter&, const void*, const platform::CFNotification& received) {
        auto state = weakState.lock();
        if (!state) return;
        std::vector<std::shared_ptr<Registration>> registrations;
        {
          std::lock_guard lock(state->mutex);
          auto found = state->observerDict.find(received.name);
          if (found == state->observerDict.end()) return;
          registrations = found->second;
        }
        UserInfo userInfo = userInfoOf(received.userInfo);
        for (const auto& registration : registrations) {
          platform::DispatchQueue::main()->async(
              [state, registration, userInfo, name = received.name, sender = received.sender] {
                Registration current;
                {
                  std::lock_guard lock(state->mutex);
                  current = *registration;
                }
                if (current.selector) {
                  current.selector(*current.observer, userInfo);
                } else if (current.receiveHandler) {
                  current.receiveHandler(userInfo, sender);
                } else if (current.callbackHandler) {
                  Reply reply = [state, replyName = name + replySuffix](const UserInfo& answer) {
                    state->post(replyName, answer);
                  };
                  current.callbackHandler(userInfo, reply, sender);
                }
              });
        }
      },
      name, std::nullopt, platform::CFNotificationSuspensionBehavior::DeliverImmediately);
  state_->observerDict[name].push_back(
      std::make_shared<Registration>(Registration{target, std::move(selector), std::move(handler), std::move(response)}));
}

void QVCFNotificationCenter::postCFNotification(const std::string& name, const UserInfo& userInfo) {
  state_->post(name, userInfo);
}

void QVCFNotificationCenter::postCFNotification(const std::string& name, const UserInfo& userInfo,
                                                const Target& observer, ReceiveHandler callback) {
  add(observer, name + replySuffix, nullptr, std::move(callback), nullptr);
  postCFNotification(name, userInfo);
}

void QVCFNotificationCenter::removeObserver(const platform::Object& target, const std::optional<std::string>& name) {
  std::vector<std::shared_ptr<Registration>> released;  // targets let go outside the lock
  std::lock_guard lock(state_->mutex);
  if (name) {
    removeLocked(target, *name, released);
    return;
  }
  std::vector<std::string> names;
  for (const auto& [held, registrations] : state_->observerDict) names.push_back(held);
  for (const auto& held : names) removeLocked(target, held, released);
}

void QVCFNotificationCenter::removeLocked(const platform::Object& target, const std::string& name,
                                          std::vector<std::shared_ptr<Registration>>& released) {
  auto held = state_->observerDict.find(name);
  if (held == state_->observerDict.end()) return;
  auto& registrations = held->second;
  auto removed = std::stable_partition(registrations.begin(), registrations.end(),
                                       [&](const auto& registration) { return registration->observer.get() != &target; });
  released.insert(released.end(), removed, registrations.end());
  registrations.erase(removed, registrations.end());
  if (!held->second.empty()) return;
  state_->observerDict.erase(held);
  platform::CFNotificationCenter::distributedCenter().removeObserver(state_.get(), name, std::nullopt);
}

void QVCFNotificationCenter::removeAllObservers() {
  std::map<std::string, std::vector<std::shared_ptr<Registration>>> released;
  {
    std::lock_guard lock(state_->mutex);
    for (const auto& [name, registrations] : state_->observerDict)
      platform::CFNotificationCenter::distributedCenter().removeObserver(state_.get(), name, std::nullopt);
    released.swap(state_->observerDict);
  }
}

std::vector<std::string> QVCFNotificationCenter::observedNames() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> names;
  for (const auto& [name, registrations] : state_->observerDict) names.push_back(name);
  return names;
}

std::size_t QVCFNotificationCenter::registrationCount(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  auto found = state_->observerDict.find(name);
  return found == state_->observerDict.end() ? 0 : found->second.size();
}

}  // namespace QVCFNotificationManager
