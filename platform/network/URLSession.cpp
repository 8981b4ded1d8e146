/*
 * Loads URLs with libcurl, one detached thread per resumed task, and hands each outcome to the
 * session's delegate queue. The thread runs load(), which checks a URL with refusal(), fetches it
 * with exchange() and repeats this for each redirect until an answer or an error remains. One
 * deadline covers the whole chain. Two process-wide atomics are shared by the threads: the count
 * of scopes that permit plain HTTP to loopback, and the count of unfinished tasks.
 */
#include "platform/network/URLSession.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/security/TrustAnchors.h"

namespace platform {
namespace {

// Sixteen redirects are followed, so one task makes at most 17 exchanges.
constexpr int maximumRedirects = 16;
// 64 MiB, or 67,108,864 bytes; a body of exactly this size is still accepted.
constexpr std::size_t maximumBodySize = 64 * 1024 * 1024;
// How often a transfer looks at the clock while it waits for the network.
constexpr int pollMilliseconds = 50;

// A count rather than a flag, so that nested or overlapping scopes work: plain HTTP stays
// permitted until the last one ends. It applies to loads on every thread.
std::atomic<int> loopbackHTTPScopes{0};
// Counts a task from resume() until its completion handler has returned, not just until the
// network is done.
std::atomic<std::size_t> unfinishedTasks{0};

// Runs on the resuming thread before any transfer starts. If two tasks are resumed at once, the
// second waits here until the first has finished the setup.
void initializeCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// These deleters let the curl handles be freed on every return path, early errors included.
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct URLDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;

// Both parts are in lower case, which the comparisons in refusal() and isLoopback() depend on.
struct Target {
  std::string scheme;
  std::string host;
};

// With flags 0 curl does not guess a scheme, so "example.com/a" does not parse and gives none.
std::optional<Target> targetOf(const std::string& url) {
  std::unique_ptr<CURLU, URLDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  // The text belongs to curl's allocator: it is copied first and then released with curl_free, not
  // free or delete.
  auto part = [&](CURLUPart which) -> std::optional<std::string> {
    char* text = nullptr;
    if (curl_url_get(parsed.get(), which, &text, 0) != CURLUE_OK) return std::nullopt;
    std::string copy(text);
    curl_free(text);
    return copy;
  };
  auto scheme = part(CURLUPART_SCHEME);
  auto host = part(CURLUPART_HOST);
  if (!scheme || !host) return std::nullopt;
  std::transform(scheme->begin(), scheme->end(), scheme->begin(), [](unsigned char c) { return std::tolower(c); });
  std::transform(host->begin(), host->end(), host->begin(), [](unsigned char c) { return std::tolower(c); });
  return Target{*scheme, *host};
}

bool isLoopback(const std::string& host) { return host == "127.0.0.1" || host == "[::1]" || host == "localhost"; }

// None when the session may load the URL; otherwise the error that refuses it.
std::optional<URLError> refusal(const std::string& url) {
  auto target = targetOf(url);
  if (!target) return URLError::withCode(NSURLErrorBadURL);
  if (target->scheme == "https") return std::nullopt;
  if (target->scheme != "http") return URLError::withCode(NSURLErrorUnsupportedURL);
  // The scope count is read anew for each URL, so a redirect to http is refused if the last scope
  // has ended meanwhile.
  if (loopbackHTTPScopes.load() > 0 && isLoopback(target->host)) return std::nullopt;
  return URLError::withCode(NSURLErrorAppTransportSecurityRequiresSecureConnection);
}

// The URL is parsed again only for its host, which the untrusted-certificate text names.
URLError errorOf(CURLcode code, const std::string& url) {
  auto target = targetOf(url);
  const std::string host = target ? target->host : "";
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return URLError::withCode(NSURLErrorTimedOut);
    case CURLE_COULDNT_RESOLVE_HOST:
      return URLError::withCode(NSURLErrorCannotFindHost);
    case CURLE_COULDNT_CONNECT:
      return URLError::withCode(NSURLErrorCannotConnectToHost);
    // These four mean that the connection was made but broke before the whole answer arrived.
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return URLError::withCode(NSURLErrorNetworkConnectionLost);
    case CURLE_WEIRD_SERVER_REPLY:
      return URLError::withCode(NSURLErrorBadServerResponse);
    case CURLE_PEER_FAILED_VERIFICATION:
      return URLError::withCode(NSURLErrorServerCertificateUntrusted, host);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return URLError::withCode(NSURLErrorSecureConnectionFailed);
    case CURLE_UNSUPPORTED_PROTOCOL:
      return URLError::withCode(NSURLErrorUnsupportedURL);
    case CURLE_URL_MALFORMAT:
      return URLError::withCode(NSURLErrorBadURL);
    // appendBody() is what refuses data, and it does so only at the size limit, so a write error
    // means that the body was too big.
    case CURLE_WRITE_ERROR:
      return URLError::withCode(NSURLErrorDataLengthExceedsMaximum);
    default:
      return URLError::withCode(NSURLErrorUnknown);
  }
}

// Adds the simulated Mac's TLS anchors to the store the handshake verifies against, beside the
// host's CA bundle. Verification itself stays as it is.
CURLcode addTLSAnchors(CURL*, void* sslContext, void* anchors) {
  // The context keeps ownership of the store, so it must not be freed here. Adding a certificate
  // takes a reference of its own.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  // A certificate the store holds already is simply not added again.
  for (const auto& certificate : static_cast<const TrustAnchors*>(anchors)->certificates())
    X509_STORE_add_cert(store, certificate.get());
  // A failed add leaves an entry in this thread's OpenSSL error queue, which the handshake could
  // otherwise mistake for an error of its own.
  ERR_clear_error();
  return CURLE_OK;
}

// Curl calls this once per chunk. Any return value other than the chunk's length makes it abort
// the transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto* body = static_cast<Bytes*>(context);
  const std::size_t length = size * count;
  if (body->size() + length > maximumBodySize) return 0;  // ends the transfer with a write error
  body->insert(body->end(), data, data + length);
  return length;
}

struct Answer {
  Bytes body;
  HTTPURLResponse response;
  // Set only for a redirect status that came with a target; load() goes on while it is set.
  std::optional<std::string> redirect;
};

using Outcome = std::variant<Answer, URLError>;

// One exchange with the server, redirects not followed, given up at `deadline` on the clock.
Outcome exchange(const std::string& url, TimePoint deadline) {
  // Curl is lent the addresses of the answer's body and the anchors, so both must stay in place
  // until the handle is removed from the multi handle below.
  Easy easy(curl_easy_init());
  Multi multi(curl_multi_init());
  if (!easy || !multi) return URLError::withCode(NSURLErrorUnknown);
  Answer answer;
  const TrustAnchors anchors = TrustAnchors::loadFrom(URLSession::tlsAnchorsFolder);
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy.get(), CURLOPT_HTTPGET, 1L);
  // Redirects are left to load(), so that each target passes refusal() first; curl itself would
  // not apply the loopback rule.
  curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy.get(), CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 makes curl check that the certificate names the requested host, besides being signed by a
  // known anchor.
  curl_easy_setopt(easy.get(), CURLOPT_SSL_VERIFYHOST, 2L);
  // No store kept between transfers: the anchors are read afresh for each one.
  curl_easy_setopt(easy.get(), CURLOPT_CA_CACHE_TIMEOUT, 0L);
  curl_easy_setopt(easy.get(), CURLOPT_SSL_CTX_FUNCTION, addTLSAnchors);
  curl_easy_setopt(easy.get(), CURLOPT_SSL_CTX_DATA, &anchors);
  // Keeps curl from using signals for its timeouts, which would be wrong in a process with several
  // threads.
  curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &answer.body);
  curl_multi_add_handle(multi.get(), easy.get());

  std::optional<CURLcode> result;
  // Each round moves the transfer on, collects a result if there is one, and only then looks at
  // the deadline, so a transfer that has just finished is not reported as timed out.
  while (!result) {
    int running = 0;
    // A failure of the multi handle itself has no case in errorOf() and ends as NSURLErrorUnknown.
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) result = CURLE_FAILED_INIT;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
      if (message->msg == CURLMSG_DONE) result = message->data.result;
    if (result) break;
    // Time comes from the shared clock, not from a curl timeout option, so the deadline and this
    // check use the same clock.
    if (Clock::shared()->now() >= deadline) {
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    // Returns early when the socket has something to do. Otherwise the deadline is noticed up to
    // about 50 ms late.
    curl_multi_poll(multi.get(), nullptr, 0, pollMilliseconds, nullptr);
  }
  curl_multi_remove_handle(multi.get(), easy.get());
  // An HTTP status such as 404 is not an error here: it goes to the caller as a normal answer with
  // that status.
  if (*result != CURLE_OK) return errorOf(*result, url);

  long status = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
  answer.response = HTTPURLResponse{url, static_cast<int>(status)};
  const char* location = nullptr;
  const bool redirected = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  // Curl has already resolved the Location header against the request's URL, so "/b" arrives as a
  // full URL. The string belongs to the easy handle and is copied before that handle goes. Without
  // the header, the redirect answer itself is the result.
  if (redirected && curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
    answer.redirect = location;
  return answer;
}

Outcome load(const URLRequest& request) {
  // A relative reference names no protocol at all.
  if (!request.url.scheme()) return URLError::withCode(NSURLErrorUnsupportedURL);
  // Zero and negative intervals mean 60 seconds.
  const auto timeout = durationFromSeconds(request.timeoutInterval > 0 ? request.timeoutInterval : 60);
  // Set once for all hops: if the first of them takes 45 of 60 seconds, the rest share 15.
  const TimePoint deadline = Clock::shared()->now() + timeout;
  std::string url = request.url.absoluteString();
  // The count is checked after the exchange: with redirects at 16 a final answer is still
  // returned, but one more redirect is the error.
  for (int redirects = 0;; ++redirects) {
    if (auto refused = refusal(url)) return *refused;
    Outcome outcome = exchange(url, deadline);
    auto* answer = std::get_if<Answer>(&outcome);
    if (!answer || !answer->redirect) return outcome;
    if (redirects == maximumRedirects) return URLError::withCode(NSURLErrorHTTPTooManyRedirects);
    url = *answer->redirect;
  }
}

// The handler gets either a body with its response or an error alone, never both.
void deliver(const URLSessionDataTask::CompletionHandler& completion, const Outcome& outcome) {
  if (auto* answer = std::get_if<Answer>(&outcome)) {
    completion(answer->body, answer->response, std::nullopt);
  } else {
    completion(std::nullopt, std::nullopt, std::get<URLError>(outcome));
  }
}

}  // namespace

// The host matters only for the untrusted-certificate text; the other codes ignore it.
URLError URLError::withCode(std::int64_t code, const std::string& host) {
  switch (code) {
    case NSURLErrorBadURL:
      return {code, "bad URL"};
    case NSURLErrorTimedOut:
      return {code, "The request timed out."};
    case NSURLErrorUnsupportedURL:
      return {code, "unsupported URL"};
    case NSURLErrorCannotFindHost:
      return {code, "A server with the specified hostname could not be found."};
    case NSURLErrorCannotConnectToHost:
      return {code, "Could not connect to the server."};
    case NSURLErrorNetworkConnectionLost:
      return {code, "The network connection was lost."};
    case NSURLErrorHTTPTooManyRedirects:
      return {code, "too many HTTP redirects"};
    case NSURLErrorBadServerResponse:
      return {code, "bad server response"};
    case NSURLErrorAppTransportSecurityRequiresSecureConnection:
      return {code,
              "The resource could not be loaded because the App Transport Security policy requires the use of a "
              "secure connection."};
    case NSURLErrorDataLengthExceedsMaximum:
      return {code, "resource exceeds maximum size"};
    case NSURLErrorSecureConnectionFailed:
      return {code, "An SSL error has occurred and a secure connection to the server cannot be made."};
    case NSURLErrorServerCertificateUntrusted:
      // The escapes are the UTF-8 bytes of curly quotes. A hex escape takes in every hex digit
      // after it, so text placed directly behind one must not begin with 0-9 or a-f.
      return {code,
              "The certificate for this server is invalid. You might be connecting to a server that is "
              "pretending to be \xE2\x80\x9C" +
                  host +
                  "\xE2\x80\x9D which could put your confidential "
                  "information at risk."};
    default:
      return {code,
              "The operation couldn\xE2\x80\x99t be completed. (NSURLErrorDomain error " + std::to_string(code) + ".)"};
  }
}

URLSessionDataTask::URLSessionDataTask(URLRequest request, CompletionHandler completion,
                                       std::shared_ptr<DispatchQueue> delegateQueue)
    : request_(std::move(request)), completion_(std::move(completion)), delegateQueue_(std::move(delegateQueue)) {}

// Starts the load and returns at once.
void URLSessionDataTask::resume() {
  // The atomic exchange lets just one call through, even from several threads, so a task loads at
  // most once.
  if (resumed_.exchange(true)) return;
  initializeCurlOnce();
  // Counted before the thread exists, so tasksInFlight() cannot read 0 between resume() and the
  // start of the load.
  ++unfinishedTasks;
  // The thread captures copies and not the task itself, so the caller may drop the task while the
  // load goes on.
  std::thread([request = request_, completion = completion_, queue = delegateQueue_] {
    Outcome outcome = load(request);
    queue->async([outcome = std::move(outcome), completion] {
      if (completion) deliver(completion, outcome);
      // Comes after the handler, so a follow-up task resumed inside it is counted before this one
      // is taken off, and the total does not touch 0 between them.
      --unfinishedTasks;
    });
  }).detach();
}

// Never deleted, so the session remains usable while static objects are destroyed at exit.
URLSession& URLSession::shared() {
  static auto* session = new URLSession();
  return *session;
}

// All tasks of the session share this serial queue, so a handler that blocks holds up the handlers
// of the others.
URLSession::URLSession() : delegateQueue_(DispatchQueue::makeSerial("com.apple.NSURLSession-delegate")) {}

// Only prepares the task; nothing is sent and nothing is counted until resume().
std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request,
                                                         URLSessionDataTask::CompletionHandler completion) {
  return std::make_shared<URLSessionDataTask>(std::move(request), std::move(completion), delegateQueue_);
}

std::size_t URLSession::tasksInFlight() { return unfinishedTasks.load(); }

URLSession::ScopedLoopbackHTTP::ScopedLoopbackHTTP() { ++loopbackHTTPScopes; }

URLSession::ScopedLoopbackHTTP::~ScopedLoopbackHTTP() { --loopbackHTTPScopes; }

}  // namespace platform
