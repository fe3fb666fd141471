/*
 * Accepts TLS connections on a loopback port and gives each its own thread, which reads one
 * request, plays the route set for its path and closes. Control runs from accept_loop() to serve()
 * to answer(), which may pause in hold(). One mutex guards the routes, counters, release flags,
 * open sockets and thread list. One condition variable wakes both the held answers and the tests
 * that wait for a request count.
 */
#include "src/update/tests/https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace zib::update::testing {

HttpsServer::HttpsServer(const std::filesystem::path& cert, const std::filesystem::path& key) {
  ::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test
  ctx_ = SSL_CTX_new(TLS_server_method());
  if (!ctx_ || SSL_CTX_use_certificate_file(ctx_, cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx_, key.c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("test server: certificate not usable");
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 16) != 0 || ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("test server: cannot listen");
  // The bind asked for port 0, so the system picked a free port, read back here for url().
  port_ = ntohs(addr.sin_port);
  // Started last, because the thread uses the context and the listening socket at once.
  acceptor_ = std::thread([this] { accept_loop(); });
}

HttpsServer::~HttpsServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Shutting the sockets down makes blocked reads and writes return. serve() closes its socket
    // under this same lock, so the numbers listed here still belong to these connections.
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  cv_.notify_all();
  ::shutdown(listen_fd_, SHUT_RDWR);
  // Joined before the threads are collected: once it has ended, no new ones can be added.
  acceptor_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock but joined without it, since serve() needs the lock for its last
    // step and would otherwise deadlock.
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
  ::close(listen_fd_);
  SSL_CTX_free(ctx_);
}

void HttpsServer::route(const std::string& path, Route route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

std::string HttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

int HttpsServer::requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

int HttpsServer::requests() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& [path, count] : counts_) n += count;
  return n;
}

int HttpsServer::most_at_once(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = most_.find(path);
  return it == most_.end() ? 0 : it->second;
}

void HttpsServer::release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  cv_.notify_all();
}

void HttpsServer::release(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    released_paths_.insert(path);
  }
  cv_.notify_all();
}

bool HttpsServer::wait_for(const std::string& path, int count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // Counts run from the server's start, so a request that came before this call satisfies it at
  // once.
  return cv_.wait_for(lock, timeout, [&] {
    auto it = counts_.find(path);
    return it != counts_.end() && it->second >= count;
  });
}

void HttpsServer::accept_loop() {
  for (;;) {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    // With the lock taken after accept, either this loop sees stopping_ or the destructor finds
    // the new socket in open_fds_; a connection cannot slip between the two.
    std::lock_guard lock(mutex_);
    if (fd < 0 || stopping_) {
      if (fd >= 0) ::close(fd);
      return;
    }
    open_fds_.push_back(fd);
    threads_.emplace_back([this, fd] { serve(fd); });
  }
}

bool HttpsServer::hold(const std::string& path) {
  // Held for 20 s at most: a client without its own time-out then gets the rest and the test
  // fails on the answer instead of hanging.
  std::unique_lock lock(mutex_);
  cv_.wait_for(lock, std::chrono::seconds(20),
               [&] { return stopping_ || released_ || released_paths_.count(path) > 0; });
  // A release and the 20 s limit both answer true; only the server's stop answers false.
  return !stopping_;
}

void HttpsServer::serve(int fd) {
  SSL* ssl = SSL_new(ctx_);
  SSL_set_fd(ssl, fd);
  std::string request;
  // A client that rejects the certificate leaves the request empty, so no path is found and
  // nothing is counted.
  if (SSL_accept(ssl) == 1) {
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
  }
  // "GET /path HTTP/1.1"
  auto sp1 = request.find(' ');
  auto sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from 4 on give "/a".
  if (sp2 != std::string::npos) answer(ssl, request.substr(sp1 + 1, sp2 - sp1 - 1));
  SSL_free(ssl);
  std::lock_guard lock(mutex_);
  // Removed and closed under one lock, so the destructor cannot shut down a number that the system
  // has already given to another socket.
  open_fds_.erase(std::remove(open_fds_.begin(), open_fds_.end(), fd), open_fds_.end());
  ::close(fd);
}

void HttpsServer::answer(SSL* ssl, const std::string& path) {
  Route route;
  bool known;
  {
    std::lock_guard lock(mutex_);
    ++counts_[path];
    // Two overlapping answers take busy_ to 1 and then 2; most_ keeps the 2 after both have ended.
    most_[path] = std::max(most_[path], ++busy_[path]);
    auto it = routes_.find(path);
    known = it != routes_.end();
    // A copy, so the body is sent without the lock and a later route() does not disturb this
    // answer.
    if (known) route = it->second;
  }
  cv_.notify_all();
  if (!known) route.status = 404;

  auto send = [ssl](const char* data, std::size_t size) {
    return size == 0 || SSL_write(ssl, data, static_cast<int>(size)) == static_cast<int>(size);
  };
  // A request counts as being answered until its hold ends (or its answer does).
  bool busy = true;
  auto done_busy = [&] {
    if (!busy) return;
    busy = false;
    std::lock_guard lock(mutex_);
    --busy_[path];
  };
  // Stays true only when the TLS connection is to end in the regular way.
  bool clean = !route.reset;
  if (route.silent) {
    bool go_on = hold(path);
    done_busy();
    if (!go_on) route.reset = true;
    clean = go_on;
  }
  if (!route.reset) {
    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " Test\r\n";
    if (route.announce_length) head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    bool ok = send(head.data(), head.size());
    const std::size_t chunk = route.pace.count() > 0 ? 1024 : 16 * 1024;
    const std::size_t size = route.body.size();
    bool held = false;
    for (std::size_t at = 0; ok && at < size;) {
      // The piece sizes below stop exactly at the cut, so equality is enough: with cut_after 12000
      // the first piece is min(16384, 12000) bytes and the next round ends here. A cut at or past
      // the body's end has no effect.
      if (at == route.cut_after) {
        clean = false;
        break;
      }
      if (at == route.hold_after && !held) {
        held = true;
        bool go_on = hold(path);
        done_busy();
        if (!go_on) {
          clean = false;
          break;
        }
      }
      std::size_t stop = size;
      if (route.cut_after > at) stop = std::min(stop, route.cut_after);
      if (route.hold_after > at) stop = std::min(stop, route.hold_after);
      std::size_t n = std::min(chunk, stop - at);
      // No wait before the first piece: 64 KiB at 50 ms makes 64 pieces and 63 waits, about 3.2 s.
      if (at > 0 && route.pace.count() > 0) std::this_thread::sleep_for(route.pace);
      ok = send(route.body.data() + at, n);
      at += n;
    }
  }
  done_busy();
  // Sends TLS's closing notice. Without it, a client reading a body of no announced length can
  // tell a broken connection from its end.
  if (clean) SSL_shutdown(ssl);
}

}  // namespace zib::update::testing
