/*
 * Checks URL loading end to end against small servers on the loopback interface, covering plain
 * HTTP, redirects, time-outs and TLS trust. A Loader starts one task, its completion fills a
 * promise on another thread, and the test collects the result from there. Plain HTTP works only
 * while the loopback hook of the fixture is alive. The time-out tests replace the dispatch clock,
 * so they move time by hand instead of waiting. Many tests also count the requests a server
 * received, to prove that a refused load never sent one.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/network/URLSession.h"
#include "tests/support/Eventually.h"
#include "tests/support/LoopbackHTTPServer.h"
#include "tests/support/TLSCertificates.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Reply = testsupport::LoopbackHTTPServer::Reply;

// The thread is recorded to show where the completion ran. An absent body differs from an empty
// one.
struct Result {
  std::optional<std::string> body;
  std::optional<HTTPURLResponse> response;
  std::optional<URLError> error;
  std::thread::id thread;
};

// Runs one task and waits for its completion (the wait is only a safety net against a hang).
class Loader {
 public:
  // Starts the load at once. The completion captures this object, so a Loader has to live until
  // the task has ended, which result() waits for.
  explicit Loader(const std::string& url, double timeout = 10) {
    auto task = URLSession::shared().dataTask(
        URLRequest{*URL::fromString(url), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, timeout},
        [this](std::optional<Bytes> data, std::optional<HTTPURLResponse> response, std::optional<URLError> error) {
          Result result{std::nullopt, std::move(response), std::move(error), std::this_thread::get_id()};
          if (data) result.body = std::string(data->begin(), data->end());
          // A promise accepts one value and throws on the next, so a completion that ran twice
          // would not go unnoticed.
          promise_.set_value(std::move(result));
        });
    task->resume();
    task->resume();  // a second resume changes nothing: the completion runs once
  }

  Result result() {
    // A promise hands out its future once, so result() can be called only once for each Loader.
    auto future = promise_.get_future();
    // This wait uses real time and is not affected by a manual dispatch clock.
    if (future.wait_for(20s) != std::future_status::ready) {
      ADD_FAILURE() << "the task never ended";
      return {};
    }
    return future.get();
  }

 private:
  std::promise<Result> promise_;
};

// Gives nullopt when the load succeeded, so comparing with an expected code fails cleanly instead
// of reading a missing error.
std::optional<std::int64_t> errorCode(const Result& result) {
  return result.error ? std::optional<std::int64_t>(result.error->code) : std::nullopt;
}

class LoopbackSession : public ::testing::Test {
 protected:
  // Permits plain HTTP to this machine for as long as the fixture lives.
  URLSession::ScopedLoopbackHTTP loopback;
};

TEST_F(LoopbackSession, AGetAnswersWithTheBodyAndStatusOnTheDelegateQueue) {
  testsupport::LoopbackHTTPServer server([](const std::string& path) {
    if (path == "/json") return Reply::withBody(R"({"ip":"203.0.113.7"})");
    return Reply::withBody("missing", 404);
  });
  auto ok = Loader(server.baseURL() + "/json").result();
  EXPECT_EQ(ok.body, R"({"ip":"203.0.113.7"})");
  ASSERT_TRUE(ok.response);
  EXPECT_EQ(ok.response->statusCode, 200);
  EXPECT_EQ(ok.response->url, server.baseURL() + "/json");
  EXPECT_FALSE(ok.error);
  // The completion must run on another thread, since the test's own thread is blocked in result()
  // at that time.
  EXPECT_NE(ok.thread, std::this_thread::get_id());

  auto missing = Loader(server.baseURL() + "/other").result();
  // A 404 is an answer and not a load error: the body and response arrive as usual.
  EXPECT_EQ(missing.body, "missing");
  ASSERT_TRUE(missing.response);
  EXPECT_EQ(missing.response->statusCode, 404);

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].starts_with("GET /json HTTP/1.1\r\n")) << requests[0];
}

TEST_F(LoopbackSession, RedirectsAreFollowedUpToSixteen) {
  testsupport::LoopbackHTTPServer server([](const std::string& path) {
    if (path == "/start") return Reply::redirect(302, "/end");
    if (path == "/loop") return Reply::redirect(301, "/loop");
    return Reply::withBody("arrived");
  });
  auto followed = Loader(server.baseURL() + "/start").result();
  EXPECT_EQ(followed.body, "arrived");
  ASSERT_TRUE(followed.response);
  // The response names the address that finally answered, not the one first asked for.
  EXPECT_EQ(followed.response->url, server.baseURL() + "/end");

  auto looping = Loader(server.baseURL() + "/loop").result();
  EXPECT_EQ(errorCode(looping), NSURLErrorHTTPTooManyRedirects);
  // The first load took 2 requests, /start and /end. The loop took 17: the first one plus 16
  // followed redirects, after which the next redirect ended the task.
  EXPECT_EQ(server.requests().size(), 2u + 17u);
}

TEST_F(LoopbackSession, PlainHTTPLeavesThisMachineNever) {
  testsupport::LoopbackHTTPServer server(
      [](const std::string&) { return Reply::redirect(302, "http://203.0.113.9/x"); });
  auto redirected = Loader(server.baseURL() + "/away").result();
  EXPECT_EQ(errorCode(redirected), NSURLErrorAppTransportSecurityRequiresSecureConnection);
  // Only the first request was sent. The hook covers this machine alone, so the redirect's target
  // is refused just like the direct load below.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(errorCode(Loader("http://203.0.113.9/x").result()), NSURLErrorAppTransportSecurityRequiresSecureConnection);
}

TEST_F(LoopbackSession, ASilentServerIsAbandonedWhenTheClockPassesTheTimeOut) {
  // Has to exist before the Loader, so that the task's time-out is measured on the manual clock.
  ScopedManualDispatch dispatch;
  testsupport::LoopbackHTTPServer server([](const std::string&) { return Reply::silence(); });
  Loader loader(server.baseURL() + "/json", 10);
  // Time moves only once the server holds the request, so the time-out strikes a task that is
  // waiting for its reply.
  ASSERT_TRUE(testsupport::eventually([&] { return server.requests().size() == 1; }, 20s));
  dispatch.clock().advance(10s);
  auto result = loader.result();
  EXPECT_EQ(errorCode(result), NSURLErrorTimedOut);
  EXPECT_EQ(result.error->localizedDescription, "The request timed out.");
}

TEST_F(LoopbackSession, NoServerCannotBeConnectedTo) {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed address leaves port 0, which makes the kernel choose a free port. getsockname then
  // reads back which one it was, in network byte order.
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
  close(probe);  // nobody listens on that port now
  auto result = Loader("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/json").result();
  EXPECT_EQ(errorCode(result), NSURLErrorCannotConnectToHost);
  EXPECT_EQ(result.error->localizedDescription, "Could not connect to the server.");
}

// Uses no fixture, so the loopback hook is off and even this machine is refused over plain HTTP.
TEST(URLSession, OnlyHTTPSIsLoadedWithoutTheTestHook) {
  testsupport::LoopbackHTTPServer server([](const std::string&) { return Reply::withBody("never"); });
  struct Case {
    std::string url;
    std::int64_t code;
  };
  const Case cases[] = {
      {server.baseURL() + "/json", NSURLErrorAppTransportSecurityRequiresSecureConnection},
      {"ftp://127.0.0.1/file", NSURLErrorUnsupportedURL},
      {"voltmere://", NSURLErrorBadURL},
      {"policy.xml", NSURLErrorUnsupportedURL},
  };
  for (const auto& c : cases) {
    auto result = Loader(c.url).result();
    EXPECT_EQ(errorCode(result), c.code) << c.url;
    EXPECT_FALSE(result.body);
    EXPECT_FALSE(result.response);
  }
  // The refusal comes before any connection is used, so the server has seen no request.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(URLError::withCode(NSURLErrorAppTransportSecurityRequiresSecureConnection).localizedDescription,
            "The resource could not be loaded because the App Transport Security policy requires the use of a secure "
            "connection.");
}

// HTTPS to the loopback server, with a throwaway authority the simulated Mac may or may not trust.
class TLSSession : public ::testing::Test {
 protected:
  // The order of these members matters: the certificates are written below the root, and the
  // server takes its identity from them.
  testsupport::TemporaryRoot root;
  testsupport::TLSCertificates trusted{root.hostPath() + "/tls-trusted"};
  testsupport::LoopbackHTTPServer server{[](const std::string&) { return Reply::withBody("secure"); },
                                         trusted.serverIdentity()};
};

TEST_F(TLSSession, ACertificateFromAnAnchorIsTrustedForItsNames) {
  trusted.installAnchor();
  // The certificate must hold for the address as well as for the name.
  for (const char* host : {"127.0.0.1", "localhost"}) {
    auto result = Loader(server.baseURL(host) + "/x").result();
    EXPECT_EQ(result.body, "secure") << host;
    // The message is evaluated only when the check fails, and then there is an error to read.
    EXPECT_FALSE(result.error) << host << ": " << result.error->localizedDescription;
  }
}

TEST_F(TLSSession, UntrustedCertificatesAndOtherNamesAreRefused) {
  testsupport::TLSCertificates stranger(root.hostPath() + "/tls-stranger");
  stranger.installAnchor();  // another authority: the server's is still unknown
  // A file in the anchors folder that is no certificate must not upset the check or lead to trust.
  root.writeFile(std::string(URLSession::tlsAnchorsFolder) + "junk.pem", "not a certificate");
  auto unknownAuthority = Loader(server.baseURL() + "/x").result();
  EXPECT_EQ(errorCode(unknownAuthority), NSURLErrorServerCertificateUntrusted);
  EXPECT_FALSE(unknownAuthority.body);

  // This authority is trusted, so the only thing wrong is the name: the certificate is for another
  // host than the one addressed.
  testsupport::TLSCertificates otherName(root.hostPath() + "/tls-other-name", {"store.example"});
  otherName.installAnchor();
  testsupport::LoopbackHTTPServer misnamed([](const std::string&) { return Reply::withBody("never"); },
                                           otherName.serverIdentity());
  EXPECT_EQ(errorCode(Loader(misnamed.baseURL() + "/x").result()), NSURLErrorServerCertificateUntrusted);
  // Both loads failed in the TLS handshake, before an HTTP request could be sent.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(misnamed.requests().empty());
}

TEST_F(TLSSession, ASilentSecureServerIsAbandonedAtTheTimeOut) {
  trusted.installAnchor();
  ScopedManualDispatch dispatch;
  testsupport::LoopbackHTTPServer silent([](const std::string&) { return Reply::silence(); }, trusted.serverIdentity());
  Loader loader(silent.baseURL() + "/x", 5);
  // A recorded request means the handshake is over, so the time-out is tested on the wait for the
  // reply.
  ASSERT_TRUE(testsupport::eventually([&] { return silent.requests().size() == 1; }, 20s));
  // Exactly the Loader's 5 seconds, so reaching the limit is enough to end the task.
  dispatch.clock().advance(5s);
  EXPECT_EQ(errorCode(loader.result()), NSURLErrorTimedOut);
}

}  // namespace
}  // namespace platform
