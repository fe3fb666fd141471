// A small HTTP/1.1 server on 127.0.0.1 for the fetch bridge's tests: one request per
// connection, each handled on its own thread by the test's handler, which writes the answer.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zib::testing {

struct SeenRequest {
  std::string method, target;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  // The value of the first header of that (lower-case) name, or "".
  std::string header(std::string_view name) const;
  std::size_t count(std::string_view name) const;
};

class Connection {
 public:
  explicit Connection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
  // False once the peer has gone or the server stops.
  bool write(std::string_view data);
  // A whole answer with Content-Length. `head` is the status line without CRLF.
  bool respond(std::string_view head, const std::vector<std::pair<std::string, std::string>>& headers,
               std::string_view body);
  // True when the peer has closed its side (reads give end of stream).
  bool peer_closed(int wait_ms);
  bool stopping() const { return stopping_.load(); }

 private:
  int fd_;
  const std::atomic<bool>& stopping_;
};

class TestHttpServer {
 public:
  using Handler = std::function<void(const SeenRequest&, Connection&)>;
  explicit TestHttpServer(Handler handler);
  ~TestHttpServer();
  int port() const { return port_; }
  std::string url(std::string_view path = "/") const;
  std::vector<SeenRequest> requests() const;

 private:
  void accept_loop();
  void serve(int fd);

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<SeenRequest> seen_;
  std::vector<int> open_fds_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

// A listener whose queue is full: connection attempts to it are never answered, so only the
// caller's connect time-out ends them.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  int port() const { return port_; }
  bool ready() const { return ready_; }

 private:
  int listen_fd_ = -1;
  int port_ = 0;
  bool ready_ = false;
  std::vector<int> fillers_;
};

}  // namespace zib::testing
