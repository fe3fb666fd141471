// The network side of the fetch bridge: one thread running a libcurl multi handle for every
// request of the page (HTTP/1.1 and HTTP/2, proxies from the environment, certificates always
// verified, a shared cookie jar). Redirects are followed here, one hop at a time, so each hop
// passes the URL scope before any connection to it is made.
#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/service.h"
#include "platform/services/http/request.h"
#include "platform/services/http/transfer.h"

namespace zib::http {

struct EngineOptions {
  std::filesystem::path cookie_jar;  // empty: cookies live in memory only
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();  // stops
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Starts the request; its outcome arrives through the transfer. `request.url` must already
  // have passed the scope.
  void submit(std::shared_ptr<Transfer> transfer, Request request, std::vector<Scope> scopes);
  // Fails what is still in flight, writes the cookie jar, ends the thread.
  void stop();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace zib::http
