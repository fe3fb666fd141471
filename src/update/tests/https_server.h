// A small HTTPS server on 127.0.0.1 for the updater's tests, with the faults a download
// meets: status codes, no length, stalls, cut-off bodies and resets.
#pragma once
#include <openssl/ssl.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zib::update::testing {

struct Route {
  int status = 200;
  std::string body;
  bool announce_length = true;
  std::string location;               // sent as Location when set
  std::size_t hold_after = npos;      // send this many body bytes, then wait for release() (or 20 s)
  std::size_t cut_after = npos;       // send this many body bytes, then drop the connection
  bool silent = false;                // answer nothing until release() (or 20 s), then as usual
  bool reset = false;                 // drop the connection as soon as the request is read
  std::chrono::milliseconds pace{0};  // when set: the body in 1 KiB pieces, this far apart
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
};

class HttpsServer {
 public:
  HttpsServer(const std::filesystem::path& cert, const std::filesystem::path& key);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  void route(const std::string& path, Route route);
  std::string url(const std::string& path) const;
  int requests(const std::string& path) const;
  int requests() const;
  // The most requests of `path` that were being answered at the same time.
  int most_at_once(const std::string& path) const;
  // Lets every held answer go on, now and from now on; or only those of `path`.
  void release();
  void release(const std::string& path);
  // Waits until `path` has had `count` requests; false when `timeout` passes first.
  bool wait_for(const std::string& path, int count, std::chrono::milliseconds timeout) const;

 private:
  void accept_loop();
  void serve(int fd);
  void answer(SSL* ssl, const std::string& path);
  bool hold(const std::string& path);

  SSL_CTX* ctx_ = nullptr;
  int listen_fd_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  bool stopping_ = false;
  bool released_ = false;
  std::set<std::string> released_paths_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> counts_;
  std::map<std::string, int> busy_;
  std::map<std::string, int> most_;
  std::vector<int> open_fds_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace zib::update::testing
