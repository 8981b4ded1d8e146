/*
 * Accepts connections on one background thread and answers them one after another, over plain
 * sockets or OpenSSL. Each request's head is read, its path goes to the test's responder, and the
 * reply is sent with the connection closed afterwards, or held open for a silent reply. Sockets
 * are non-blocking and every wait also watches the stop pipe, so the destructor can end the thread
 * at any point of an exchange. The mutex guards the recorded requests, which tests read from other
 * threads.
 */
#include "tests/support/LoopbackHTTPServer.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {
namespace {

const char* reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Waits until `fd` is ready for `events`; false when the server is stopping or the wait fails.
bool waitFor(int fd, short events, int stop) {
  for (;;) {
    pollfd watched[] = {{fd, events, 0}, {stop, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Stopping wins even when `fd` is ready too. An error or hang-up on `fd` counts as ready, and
    // the caller's next socket call reports it.
    return !watched[1].revents;
  }
}

}  // namespace

// One accepted connection, plain or TLS, on a non-blocking socket whose every wait also watches
// the server's stop pipe.
class LoopbackHTTPServer::Connection {
 public:
  Connection(int fd, SSL_CTX* tls, int stop) : fd_(fd), stop_(stop) {
    // A blocking read from a client that sends nothing could not be interrupted by the stop pipe,
    // and the destructor would hang in join().
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    if (!tls) return;
    ssl_.reset(SSL_new(tls));
    // SSL_set_fd does not make the session own the socket, and this class has no closing code:
    // answer() closes it or hands it on.
    if (ssl_) SSL_set_fd(ssl_.get(), fd_);
  }

  // The TLS handshake (nothing to do for plain HTTP); false when it fails.
  bool open() {
    if (!ssl_) return true;
    bool opened = retrying([&] { return SSL_accept(ssl_.get()); }) > 0;
    // OpenSSL's error queue belongs to the thread, and SSL_get_error consults it. Entries left by
    // a failed handshake could make a later connection's call look failed.
    ERR_clear_error();
    return opened;
  }

  // Some bytes of the request; 0 or less at its end or on failure.
  long receive(char* buffer, std::size_t size) {
    if (ssl_) return retrying([&] { return SSL_read(ssl_.get(), buffer, static_cast<int>(size)); });
    for (;;) {
      ssize_t got = recv(fd_, buffer, size, 0);
      // Only "would block" and an interruption lead to another try, after waiting for the socket.
      // Data, end of stream (0), other errors and a stop all return.
      if (got >= 0 || (errno != EAGAIN && errno != EINTR) || !waitFor(fd_, POLLIN, stop_)) return got;
    }
  }

  void sendAll(const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
      // `sent` does not change while one write is retried, so SSL_write gets the same buffer and
      // length again, as OpenSSL demands.
      long written = ssl_ ? retrying([&] {
        return SSL_write(ssl_.get(), text.data() + sent, static_cast<int>(text.size() - sent));
      })
                          : plainSend(text.data() + sent, text.size() - sent);
      if (written <= 0) return;
      sent += static_cast<std::size_t>(written);
    }
    // Sends the TLS close notice, by which the client can tell a complete reply from a cut
    // connection.
    if (ssl_) SSL_shutdown(ssl_.get());
  }

  int fd() const { return fd_; }
  SSLPtr releaseTLS() { return std::move(ssl_); }

 private:
  long plainSend(const char* data, std::size_t size) {
    for (;;) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE.
      ssize_t written = send(fd_, data, size, MSG_NOSIGNAL);
      if (written >= 0 || (errno != EAGAIN && errno != EINTR) || !waitFor(fd_, POLLOUT, stop_)) return written;
    }
  }

  // Runs an OpenSSL call until it no longer wants to wait for the socket.
  template <class Call>
  long retrying(Call call) {
    for (;;) {
      int result = call();
      if (result > 0) return result;
      int error = SSL_get_error(ssl_.get(), result);
      // TLS may need to read during a write and the reverse, so the direction to wait for comes
      // from OpenSSL and not from the call. Any other error gives 0 events and ends the attempt
      // with -1.
      short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
      if (!events || !waitFor(fd_, events, stop_)) return -1;
    }
  }

  int fd_;
  int stop_;
  SSLPtr ssl_;
};

LoopbackHTTPServer::Reply LoopbackHTTPServer::Reply::withBody(std::string body, int status) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

LoopbackHTTPServer::Reply LoopbackHTTPServer::Reply::redirect(int status, const std::string& location) {
  Reply reply;
  reply.status = status;
  reply.headers.push_back("Location: " + location);
  return reply;
}

LoopbackHTTPServer::Reply LoopbackHTTPServer::Reply::silence() {
  Reply reply;
  reply.silent = true;
  return reply;
}

LoopbackHTTPServer::LoopbackHTTPServer(Responder responder) : responder_(std::move(responder)) { start(); }

LoopbackHTTPServer::LoopbackHTTPServer(Responder responder, const TLSIdentity& identity)
    : responder_(std::move(responder)), tls_(SSL_CTX_new(TLS_server_method())) {
  if (!tls_ || SSL_CTX_use_certificate_chain_file(tls_.get(), identity.certificatePath.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(tls_.get(), identity.keyPath.c_str(), SSL_FILETYPE_PEM) != 1) {
    ADD_FAILURE() << "cannot load the loopback server's certificate " << identity.certificatePath;
    ERR_clear_error();
    // Without a usable identity nothing is started: port() stays 0 and the destructor finds no
    // thread to join.
    return;
  }
  start();
}

void LoopbackHTTPServer::start() {
  // The port is left at 0, so the kernel picks a free one and getsockname reads it back. The
  // socket listens before the constructor returns, so a client may connect at once and waits in
  // the queue until the thread accepts it.
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(stopPipe_, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot start the loopback HTTP server";
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackHTTPServer::~LoopbackHTTPServer() {
  if (stopPipe_[1] >= 0) {
    [[maybe_unused]] auto ignored = write(stopPipe_[1], "x", 1);
  }
  // After the join nobody else touches the held connections, so they are released without the
  // lock. Each session is freed before its socket is closed.
  if (thread_.joinable()) thread_.join();
  for (auto& [connection, ssl] : heldConnections_) {
    ssl.reset();
    close(connection);
  }
  for (int fd : {listener_, stopPipe_[0], stopPipe_[1]})
    if (fd >= 0) close(fd);
}

std::string LoopbackHTTPServer::baseURL(const std::string& host) const {
  return std::string(tls_ ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

std::vector<std::string> LoopbackHTTPServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHTTPServer::serve() {
  // OpenSSL writes with write(), which raises SIGPIPE when a client has hung up (one that refused
  // the certificate). Blocked on this thread, the write only fails with EPIPE.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  for (;;) {
    pollfd watched[] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) continue;
    // The stop byte is never read, so the pipe stays readable and a stop noticed inside answer()
    // is seen here again.
    if (watched[1].revents) return;
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) answer(connection);
  }
}

void LoopbackHTTPServer::answer(int fd) {
  Connection connection(fd, tls_.get(), stopPipe_[0]);
  if (!connection.open()) {
    close(fd);
    return;
  }
  std::string head;
  char buffer[4096];
  // Reads up to the blank line that ends the headers; a request body is not waited for. If the
  // client stops earlier, whatever arrived is still handled as the head.
  while (head.find("\r\n\r\n") == std::string::npos) {
    long got = connection.receive(buffer, sizeof buffer);
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  if (head.empty()) {  // a client that gave up on the handshake (a certificate it does not trust)
    close(fd);
    return;
  }
  head = head.substr(0, head.find("\r\n\r\n"));
  // For "GET /a HTTP/1.1" the path starts at 4 and the next space is at 6, which gives "/a".
  const std::size_t pathStart = head.find(' ') + 1;
  const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
  // Runs on the server's thread and outside the lock, so a responder may call requests().
  Reply reply = responder_(path);
  {
    std::lock_guard lock(mutex_);
    // Recorded before the reply goes out, so a client that has its answer will find its request in
    // requests().
    requests_.push_back(head);
    if (reply.silent) {
      // The TLS session moves along with the socket; otherwise it would be freed when `connection`
      // goes out of scope.
      heldConnections_.emplace_back(fd, connection.releaseTLS());
      return;
    }
  }
  std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
  for (const auto& header : reply.headers) response += header + "\r\n";
  response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
  connection.sendAll(response);
  close(fd);
}

}  // namespace testsupport
