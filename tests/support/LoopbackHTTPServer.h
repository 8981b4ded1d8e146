#pragma once
// A plain-HTTP server on 127.0.0.1 for one test, the only network a test talks to. Each request
// gets the reply the test's function gives for its path, then the connection closes; a silent
// reply never answers, holding the connection until the server ends.

#include <functional>
#include <mutex>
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

  explicit LoopbackHTTPServer(Responder responder);
  ~LoopbackHTTPServer();
  LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
  LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

  // "http://127.0.0.1:PORT"
  std::string baseURL() const;
  // The head of every request received so far (request line and header lines), in order.
  std::vector<std::string> requests() const;

 private:
  void serve();
  void answer(int connection);

  Responder responder_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<int> heldConnections_;
  std::thread thread_;
};

}  // namespace testsupport
