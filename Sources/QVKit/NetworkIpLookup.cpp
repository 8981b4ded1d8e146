// The public-IP lookup of Device, and the outcome it keeps.

#include <mutex>

#include "Sources/QVKit/Device.h"
#include "Sources/QVKit/DictionaryGetters.h"
#include "Sources/QVKit/QVLog.h"
#include "Sources/QVKit/QVLogFormatter.h"
#include "platform/foundation/JSONReader.h"
#include "platform/network/URLSession.h"

namespace QVKit {
namespace {

using Completion = std::function<void(std::optional<Device::NetworkIp>)>;

constexpr double timeoutSeconds = 10;

// The mutex guards the other two fields. The Device accessors below hold it for a single read or
// write, because a lookup can end on another thread than the one that reads the outcome.
struct Kept {
  std::mutex mutex;
  std::optional<Device::NetworkIp> networkIp;
  std::string serviceURL = "https://ipinfo.io";
};

Kept& kept() {
  // Allocated once and never freed, so a reply that arrives while the process is exiting still
  // finds a live mutex and fields.
  static auto* state = new Kept();
  return *state;
}

// Stores the outcome, then hands it on.
void finish(const std::optional<Device::NetworkIp>& outcome, const Completion& completion) {
  // Storing comes first so that a completion calling Device::networkIp() gets this outcome. The
  // lock is released again before the completion runs; holding it there would deadlock on such a
  // call, as std::mutex is not recursive. A failed lookup passes none and so clears the record of
  // an earlier success.
  Device::setNetworkIp(outcome);
  if (completion) completion(outcome);
}

// The caller has already checked `ip`; the other entries are taken as the getters give them and do
// not decide whether the lookup succeeds.
Device::NetworkIp recordOf(const platform::Value::Dict& reply, std::string ip) {
  return Device::NetworkIp{std::move(ip),
                           QVKit::string(reply, "city"),
                           QVKit::string(reply, "region"),
                           QVKit::string(reply, "country"),
                           QVKit::string(reply, "timezone"),
                           QVKit::string(reply, "loc")};
}

// The JSON object of the reply; none for no data, or data that is no JSON object.
std::optional<platform::Value::Dict> replyObject(const std::optional<platform::Bytes>& data) {
  if (!data) return std::nullopt;
  auto parsed = platform::JSONReader::read(std::string(data->begin(), data->end()));
  auto* value = std::get_if<platform::Value>(&parsed);
  if (!value || !value->dict()) return std::nullopt;
  return std::move(*value->dict());
}

// The end of a lookup; `function` is the one the log lines name.
void handleReply(const Completion& completion, const char* function, const std::optional<platform::Bytes>& data,
                 const std::optional<platform::HTTPURLResponse>& response,
                 const std::optional<platform::URLError>& error) {
  // The line is a parameter because __LINE__ written inside the lambda would name this spot for
  // each failure.
  auto fail = [&](int line, const std::string& message) {
    QVLog(__QVLogStyle::failure, {__FILE__, function, line}, message);
  };
  if (error) {
    fail(__LINE__, "获取外网信息 失败：" + error->localizedDescription);
    return finish(std::nullopt, completion);
  }
  // Without a response the status becomes -1, which the range check turns into a failure just like
  // a 404.
  const int status = response ? response->statusCode : -1;
  if (status < 200 || status > 299) {
    fail(__LINE__, "获取外网信息 失败: HTTP 状态码：" + std::to_string(status));
    return finish(std::nullopt, completion);
  }
  auto reply = replyObject(data);
  if (!reply) {
    finish(std::nullopt, completion);
    return fail(__LINE__, "获取外网信息 JSON解析失败");
  }
  auto ip = QVKit::string(*reply, "ip");
  // An empty address counts as a missing one, so a record built from a reply has a non-empty ip.
  if (!ip || ip->empty()) {
    finish(std::nullopt, completion);
    return fail(__LINE__, "获取外网信息 JSON 读取IP地址失败");
  }
  QVLog(__QVLogStyle::success, {__FILE__, function, __LINE__},
        "获取到外网信息 成功: " + QVPrettyPrinted(platform::Value(*reply)));
  finish(recordOf(*reply, std::move(*ip)), completion);
}

// The request, and the handling of its reply on the session's delegate queue.
void getNetworkIp(const Completion& completion) {
  // The base is read once per lookup, so a later setNetworkIpServiceURL affects the next lookup
  // only. The path is appended as is: a base ending in "/" would give "//json".
  auto url = platform::URL::fromString(Device::networkIpServiceURL() + "/json");
  // This failure runs the completion on the calling thread, before updateNetworkIp returns, and
  // logs nothing.
  if (!url) return finish(std::nullopt, completion);
  platform::URLRequest request{*url, platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, timeoutSeconds};
  // __func__ is captured out here because inside the lambda body it would name the call operator
  // instead of getNetworkIp.
  auto task = platform::URLSession::shared().dataTask(
      std::move(request), [completion, function = __func__](const auto& data, const auto& response, const auto& error) {
        handleReply(completion, function, data, response, error);
      });
  task->resume();
}

}  // namespace

std::optional<Device::NetworkIp> Device::networkIp() {
  std::lock_guard lock(kept().mutex);
  return kept().networkIp;
}

void Device::setNetworkIp(std::optional<NetworkIp> networkIp) {
  std::lock_guard lock(kept().mutex);
  kept().networkIp = std::move(networkIp);
}

// Overlapping calls are not merged: each sends its own request, and the one that finishes last
// decides what networkIp() returns.
void Device::updateNetworkIp(std::function<void(std::optional<NetworkIp>)> completion) { getNetworkIp(completion); }

std::string Device::networkIpServiceURL() {
  std::lock_guard lock(kept().mutex);
  return kept().serviceURL;
}

void Device::setNetworkIpServiceURL(std::string url) {
  std::lock_guard lock(kept().mutex);
  kept().serviceURL = std::move(url);
}

}  // namespace QVKit
