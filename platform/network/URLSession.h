#pragma once
// URLSession data tasks, on libcurl. Only HTTPS: certificates and host names are always
// verified, against the host's CA bundle and the simulated Mac's TLS anchors (every PEM
// certificate in "/Library/Keychains/TLSAnchors/" under the root), and a redirect is followed only to another HTTPS URL (at most 16 of them). A request
// for any other URL fails before anything is sent: plain "http" with NSURLErrorDomain's -1022
// (the transport-security policy), any other scheme (or none, a relative reference) with -1002. Tests may allow plain HTTP to
// this machine's loopback addresses (ScopedLoopbackHTTP), and to nothing else.
//
// A task runs on a thread of its own; its completion runs on the session's delegate queue, a
// serial queue. The time-out counts on the simulated Mac's clock (Clock.h) from resume() to the
// end of the last redirect, so a test abandons a silent server by advancing its manual clock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace platform {

class DispatchQueue;

enum class URLRequestCachePolicy { UseProtocolCachePolicy = 0, ReloadIgnoringLocalCacheData = 1 };

// A GET request without body or extra header fields. Nothing is cached, so both policies load
// from the server.
struct URLRequest {
  URL url;
  URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
  double timeoutInterval = 60;  // seconds
};

// What the server answered. Every response of this session is an HTTP one.
struct HTTPURLResponse {
  std::string url;  // the URL that answered, after redirects
  int statusCode = 0;
};

// An error of the domain "NSURLErrorDomain", with the platform's localized description.
struct URLError {
  static constexpr const char* domain = "NSURLErrorDomain";
  std::int64_t code = 0;
  std::string localizedDescription;

  static URLError withCode(std::int64_t code, const std::string& host = "");
};

inline constexpr std::int64_t NSURLErrorUnknown = -1;
inline constexpr std::int64_t NSURLErrorBadURL = -1000;
inline constexpr std::int64_t NSURLErrorTimedOut = -1001;
inline constexpr std::int64_t NSURLErrorUnsupportedURL = -1002;
inline constexpr std::int64_t NSURLErrorCannotFindHost = -1003;
inline constexpr std::int64_t NSURLErrorCannotConnectToHost = -1004;
inline constexpr std::int64_t NSURLErrorNetworkConnectionLost = -1005;
inline constexpr std::int64_t NSURLErrorHTTPTooManyRedirects = -1007;
inline constexpr std::int64_t NSURLErrorBadServerResponse = -1011;
inline constexpr std::int64_t NSURLErrorAppTransportSecurityRequiresSecureConnection = -1022;
inline constexpr std::int64_t NSURLErrorDataLengthExceedsMaximum = -1103;
inline constexpr std::int64_t NSURLErrorSecureConnectionFailed = -1200;
inline constexpr std::int64_t NSURLErrorServerCertificateUntrusted = -1202;

class URLSessionDataTask {
 public:
  // Data and response, or an error alone.
  using CompletionHandler = std::function<void(std::optional<Bytes> data, std::optional<HTTPURLResponse> response,
                                               std::optional<URLError> error)>;

  URLSessionDataTask(URLRequest request, CompletionHandler completion, std::shared_ptr<DispatchQueue> delegateQueue);
  URLSessionDataTask(const URLSessionDataTask&) = delete;
  URLSessionDataTask& operator=(const URLSessionDataTask&) = delete;

  // Starts the task; later calls do nothing.
  void resume();

 private:
  URLRequest request_;
  CompletionHandler completion_;
  std::shared_ptr<DispatchQueue> delegateQueue_;
  std::atomic<bool> resumed_{false};
};

class URLSession {
 public:
  static URLSession& shared();

  // Where the simulated Mac keeps the certificates it trusts for TLS besides the host's own.
  static constexpr const char* tlsAnchorsFolder = "/Library/Keychains/TLSAnchors/";

  std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request, URLSessionDataTask::CompletionHandler completion);

  // Tests: how many tasks have been resumed whose completion has not returned yet, so that a test
  // knows when every reply has been handled.
  static std::size_t tasksInFlight();

  // Tests: while it lives, plain HTTP to 127.0.0.1, [::1] and localhost is allowed, for the
  // request and its redirects; plain HTTP anywhere else is still refused.
  class ScopedLoopbackHTTP {
   public:
    ScopedLoopbackHTTP();
    ~ScopedLoopbackHTTP();
    ScopedLoopbackHTTP(const ScopedLoopbackHTTP&) = delete;
    ScopedLoopbackHTTP& operator=(const ScopedLoopbackHTTP&) = delete;
  };

 private:
  URLSession();

  std::shared_ptr<DispatchQueue> delegateQueue_;
};

}  // namespace platform
