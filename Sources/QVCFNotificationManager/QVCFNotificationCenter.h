#pragma once
// A process-wide registry of observers over the distributed notification centre, with request and
// reply. The centre makes one system registration per name, however many targets observe it; each
// delivery runs one block per registration on the main queue, in the order the targets were added.
// A registration holds its target strongly until it is removed. Handlers learn who posted (uid and pid,
// as the bus tells it). The registry is safe to use from any thread.
//
// On the wire: the name; no object; the user info (none when this process is sandboxed); delivered
// immediately to all sessions. The reply to a request is the request's name followed by "__QV__callback".

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/corefoundation/NotificationTransport.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace QVCFNotificationManager {

using UserInfo = std::optional<platform::Value::Dict>;
using Sender = std::optional<platform::SenderIdentity>;
using Target = std::shared_ptr<platform::Object>;
using ReceiveHandler = std::function<void(const UserInfo& userInfo, const Sender& sender)>;
using Reply = std::function<void(const UserInfo& userInfo)>;
using ResponseHandler = std::function<void(const UserInfo& userInfo, const Reply& reply, const Sender& sender)>;
// Performed on the target with the user info.
using Selector = std::function<void(platform::Object& target, const UserInfo& userInfo)>;

inline constexpr const char* replySuffix = "__QV__callback";
inline constexpr const char* sandboxVariable = "APP_SANDBOX_CONTAINER_ID";

class QVCFNotificationCenter {
 public:
  static QVCFNotificationCenter& shared();
  // Makes `center` the shared one (null: a fresh one on next use) and returns the one it replaces.
  static std::shared_ptr<QVCFNotificationCenter> setShared(std::shared_ptr<QVCFNotificationCenter> center);

  // Sandboxed when the environment holds "APP_SANDBOX_CONTAINER_ID" (any value).
  QVCFNotificationCenter();
  explicit QVCFNotificationCenter(bool isSandbox);
  // Removes every registration first.
  ~QVCFNotificationCenter();
  QVCFNotificationCenter(const QVCFNotificationCenter&) = delete;
  QVCFNotificationCenter& operator=(const QVCFNotificationCenter&) = delete;

  // Each target has at most one registration per name: adding it again replaces what it runs. An
  // empty name is ignored.
  void addObserver(const Target& target, const std::string& name, ReceiveHandler handler);
  void addObserver(const Target& target, const std::string& name, Selector selector);
  void addObserver(const Target& target, const std::string& name, ResponseHandler response);

  void postCFNotification(const std::string& name, const UserInfo& userInfo);
  // Registers `callback` for the reply name first, then posts, so that a fast reply is not missed. The
  // callback runs for every later reply until the target is removed.
  void postCFNotification(const std::string& name, const UserInfo& userInfo, const Target& observer,
                          ReceiveHandler callback);

  // The target's registrations under the name, or under every name when none is given.
  void removeObserver(const platform::Object& target, const std::optional<std::string>& name = std::nullopt);
  void removeAllObservers();

  bool isSandbox() const;
  std::vector<std::string> observedNames() const;
  std::size_t registrationCount(const std::string& name) const;

 private:
  struct State;
  struct Registration;

  void add(const Target& target, const std::string& name, Selector selector, ReceiveHandler handler,
           ResponseHandler response);
  void removeLocked(const platform::Object& target, const std::string& name,
                    std::vector<std::shared_ptr<Registration>>& released);

  std::shared_ptr<State> state_;
};

}  // namespace QVCFNotificationManager
