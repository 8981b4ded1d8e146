/*
 * Runs Device's network IP lookup, for the most part against a loopback HTTP server, and checks
 * the completion's answer, the record Device keeps and the log. The service URL and the kept
 * record are static state of Device, so the fixture sets a known record before each test and
 * resets both afterwards. The start helper snapshots the log and the kept record inside the
 * completion, and lookUp waits for that snapshot, which makes the order of storing, logging and
 * completing visible.
 */
#include <gtest/gtest.h>

#include <future>

#include "Sources/QVKit/Device.h"
#include "Sources/QVKit/QVLog.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/CapturingLogSink.h"
#include "platform/network/URLSession.h"
#include "tests/support/Eventually.h"
#include "tests/support/LoopbackHTTPServer.h"
#include "tests/support/ScopedLogSwitches.h"

namespace {

using namespace std::chrono_literals;
using QVKit::Device;
using Reply = testsupport::LoopbackHTTPServer::Reply;

// Not empty, so that a failed lookup has something to clear and a record left untouched would be
// noticed.
const Device::NetworkIp earlierAnswer{"198.51.100.1", std::nullopt, std::nullopt,
                                      std::nullopt,   std::nullopt, std::nullopt};

struct Lookup {
  std::optional<Device::NetworkIp> outcome;
  std::vector<std::string> loggedBeforeCompletion;
  std::optional<Device::NetworkIp> storedAtCompletion;
};

class NetworkIp : public ::testing::Test {
 protected:
  NetworkIp() { Device::setNetworkIp(earlierAnswer); }
  ~NetworkIp() override {
    Device::setNetworkIpServiceURL("https://ipinfo.io");
    Device::setNetworkIp(std::nullopt);
  }

  // Starts a lookup against the server and waits for its completion (bounded only as a safety net).
  std::future<Lookup> start(const testsupport::LoopbackHTTPServer& server) {
    Device::setNetworkIpServiceURL(server.baseURL());
    // A std::promise can only be moved, so the shared pointer lets the callback be copied and
    // keeps the promise alive after start has returned.
    auto promise = std::make_shared<std::promise<Lookup>>();
    Device::updateNetworkIp([this, promise](std::optional<Device::NetworkIp> outcome) {
      promise->set_value(Lookup{outcome, capture.messages(), Device::networkIp()});
    });
    return promise->get_future();
  }

  Lookup lookUp(const testsupport::LoopbackHTTPServer& server) {
    auto future = start(server);
    if (future.wait_for(20s) != std::future_status::ready) {
      ADD_FAILURE() << "the lookup never ended";
      return {};
    }
    return future.get();
  }

  // The log line that comes after the completion, once it is there.
  std::vector<std::string> loggedInTheEnd(std::size_t count) {
    // Polls because the completion can run before the line is written. The count is a minimum; on
    // a timeout the failure is recorded and the messages so far are returned.
    EXPECT_TRUE(testsupport::eventually([&] { return capture.messages().size() >= count; }, 20s));
    return capture.messages();
  }

  platform::URLSession::ScopedLoopbackHTTP loopback;
  platform::ScopedLogCapture capture;
  testsupport::ScopedLogSwitches logging;
};

TEST_F(NetworkIp, AReplyObjectBecomesTheRecord) {
  testsupport::LoopbackHTTPServer server([](const std::string& path) {
    return path == "/json"
               ? Reply::withBody(R"({"ip":"203.0.113.7","city":"Lyon","region":null,"country":1,"loc":true})")
               : Reply::withBody("", 404);
  });
  auto lookup = lookUp(server);
  // Numbers and true turn into text: country 1 and loc true both read "1". A null region and a key
  // the reply lacks both come out as nullopt.
  const Device::NetworkIp expected{"203.0.113.7", "Lyon", std::nullopt, "1", std::nullopt, "1"};
  EXPECT_EQ(lookup.outcome, expected);
  EXPECT_EQ(lookup.storedAtCompletion, expected);
  EXPECT_EQ(Device::networkIp(), expected);
  ASSERT_EQ(lookup.loggedBeforeCompletion.size(), 1u);
  EXPECT_TRUE(lookup.loggedBeforeCompletion[0].starts_with("✅ 获取到外网信息 成功: "))
      << lookup.loggedBeforeCompletion[0];
  EXPECT_NE(lookup.loggedBeforeCompletion[0].find("Lyon"), std::string::npos);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(server.requests()[0].starts_with("GET /json HTTP/1.1\r\n")) << server.requests()[0];
}

TEST_F(NetworkIp, AFailedReplyClearsTheEarlierAnswer) {
  struct Case {
    Reply reply;
    std::string line;
    bool loggedAfterCompletion;
  };
  // Status failures are logged before the completion, parse and address failures after it. The 302
  // body holds a usable address, yet the status alone decides. An empty "ip", a missing one and an
  // array all count as no address.
  const Case cases[] = {
      {Reply::withBody("slow down", 429), "❌ 获取外网信息 失败: HTTP 状态码：429", false},
      {Reply::withBody(R"({"ip":"1.2.3.4"})", 302), "❌ 获取外网信息 失败: HTTP 状态码：302", false},  // no Location
      {Reply::withBody(R"(["203.0.113.7"])"), "❌ 获取外网信息 JSON解析失败", true},
      {Reply::withBody("<html>not json</html>"), "❌ 获取外网信息 JSON解析失败", true},
      {Reply::withBody(""), "❌ 获取外网信息 JSON解析失败", true},
      {Reply::withBody(R"({"ip":""})"), "❌ 获取外网信息 JSON 读取IP地址失败", true},
      {Reply::withBody(R"({"city":"Lyon"})"), "❌ 获取外网信息 JSON 读取IP地址失败", true},
      {Reply::withBody(R"({"ip":["203.0.113.7"]})"), "❌ 获取外网信息 JSON 读取IP地址失败", true},
  };
  for (const auto& c : cases) {
    // The case before has cleared the record and left its line in the log, so both are reset
    // first.
    Device::setNetworkIp(earlierAnswer);
    capture.clear();
    testsupport::LoopbackHTTPServer server([&](const std::string&) { return c.reply; });
    auto lookup = lookUp(server);
    EXPECT_EQ(lookup.outcome, std::nullopt) << c.line;
    EXPECT_EQ(lookup.storedAtCompletion, std::nullopt) << c.line;
    if (c.loggedAfterCompletion) {
      EXPECT_TRUE(lookup.loggedBeforeCompletion.empty()) << c.line;
      EXPECT_EQ(loggedInTheEnd(1), std::vector<std::string>{c.line});
    } else {
      EXPECT_EQ(lookup.loggedBeforeCompletion, std::vector<std::string>{c.line});
    }
  }
}

TEST_F(NetworkIp, TheLogLinesNameTheLookup) {
  // This global switch adds a second log line with function, source line and file. It goes off
  // again right after the lookup, before a failed assertion can leave the test. The source line
  // number itself is not compared.
  QVKit::QV_LOG_MORE = true;
  testsupport::LoopbackHTTPServer server([](const std::string&) { return Reply::withBody("", 500); });
  auto lookup = lookUp(server);
  QVKit::QV_LOG_MORE = false;
  ASSERT_EQ(lookup.loggedBeforeCompletion.size(), 1u);
  EXPECT_TRUE(
      lookup.loggedBeforeCompletion[0].starts_with("❌ 获取外网信息 失败: HTTP 状态码：500\n👉 [ getNetworkIp 第"))
      << lookup.loggedBeforeCompletion[0];
  EXPECT_TRUE(lookup.loggedBeforeCompletion[0].ends_with("行 ] in NetworkIpLookup.cpp"))
      << lookup.loggedBeforeCompletion[0];
}

TEST_F(NetworkIp, ASilentServiceIsAbandonedAfterTenSeconds) {
  // Has to exist before the lookup starts, so that the ten-second limit runs on the manual clock
  // and not in real time.
  platform::ScopedManualDispatch dispatch;
  testsupport::LoopbackHTTPServer server([](const std::string&) { return Reply::silence(); });
  auto future = start(server);
  // The clock moves only once the server has the request, so the lookup is waiting for a reply
  // when the ten seconds pass.
  ASSERT_TRUE(testsupport::eventually([&] { return server.requests().size() == 1; }, 20s));
  dispatch.clock().advance(10s);
  ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
  auto lookup = future.get();
  EXPECT_EQ(lookup.outcome, std::nullopt);
  EXPECT_EQ(lookup.loggedBeforeCompletion, std::vector<std::string>{"❌ 获取外网信息 失败：The request timed out."});
}

TEST_F(NetworkIp, TheServiceMustBeReachedOverHTTPS) {
  auto promise = std::make_shared<std::promise<std::optional<Device::NetworkIp>>>();
  // Plain HTTP to an address other than loopback is refused, even with the fixture's loopback
  // object in place.
  Device::setNetworkIpServiceURL("http://198.51.100.20");
  Device::updateNetworkIp([promise](std::optional<Device::NetworkIp> outcome) { promise->set_value(outcome); });
  auto future = promise->get_future();
  ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(future.get(), std::nullopt);
  EXPECT_EQ(Device::networkIp(), std::nullopt);
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_TRUE(capture.messages()[0].starts_with("❌ 获取外网信息 失败：The resource could not be loaded"))
      << capture.messages()[0];
}

TEST_F(NetworkIp, AServiceURLThatFormsNoURLEndsAtOnce) {
  Device::setNetworkIpServiceURL("not a url");
  // The outer optional tells whether the completion ran, the inner one holds its answer. Capturing
  // it by reference works because the completion runs within the call.
  std::optional<std::optional<Device::NetworkIp>> outcome;
  Device::updateNetworkIp([&](std::optional<Device::NetworkIp> ip) { outcome = ip; });
  ASSERT_TRUE(outcome);  // called before updateNetworkIp returned
  EXPECT_EQ(*outcome, std::nullopt);
  EXPECT_EQ(Device::networkIp(), std::nullopt);
  EXPECT_TRUE(capture.messages().empty());
  Device::updateNetworkIp();  // without a completion
}

}  // namespace
