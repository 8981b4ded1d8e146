#pragma once
// An HTTP server on 127.0.0.1 for one test, the only network a test talks to: plain HTTP, or HTTPS
// with a real TLS handshake (on OpenSSL) when it is given a certificate and key (see
// TLSCertificates.h). Each request gets the reply the test's function gives for its path, then the
// connection closes; a silent reply never answers, holding the connection until the server ends.

#include <openssl/ssl.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackHTTPServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
    bool silent = false;

    static Reply withBody(std::string body, int status = 200);
    static Reply redirect(int status, const std::string& location);
    static Reply silence();
  };
  using Responder = std::function<Reply(const std::string& path)>;

  // The server's certificate (PEM, the leaf first) and its private key, as host paths.
  struct TLSIdentity {
    std::string certificatePath;
    std::string keyPath;
  };

  explicit LoopbackHTTPServer(Responder responder);
  // HTTPS; a certificate or key that cannot be loaded is a test failure.
  LoopbackHTTPServer(Responder responder, const TLSIdentity& identity);
  ~LoopbackHTTPServer();
  LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
  LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

  // "http://127.0.0.1:PORT", or "https://..." in TLS mode; `host` replaces 127.0.0.1.
  std::string baseURL(const std::string& host = "127.0.0.1") const;
  int port() const { return port_; }
  // The head of every request received so far (request line and header lines), in order.
  std::vector<std::string> requests() const;

 private:
  struct SSLContextDeleter {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
  };
  struct SSLDeleter {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
  };
  using SSLPtr = std::unique_ptr<SSL, SSLDeleter>;
  class Connection;

  void start();
  void serve();
  void answer(int connection);

  Responder responder_;
  std::unique_ptr<SSL_CTX, SSLContextDeleter> tls_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<std::pair<int, SSLPtr>> heldConnections_;
  std::thread thread_;
};

}  // namespace testsupport
