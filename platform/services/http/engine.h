// The network side of the fetch bridge: one thread running a libcurl multi handle for every
// request of the page (HTTP/1.1 and HTTP/2, proxies from the environment, certificates always
// verified, a shared cookie jar). Redirects are followed here, one hop at a time, so each hop
// passes the URL scope before any connection to it is made, and a request that reached a
// public address is never carried to a private one (checked on each hop's connected address,
// so a name that points into the network counts as what it points at). A request carrying
// provider data reaches the machine or its networks only where its subscription is, and no
// request reaches the program's own page server.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/service.h"
#include "platform/services/http/address_class.h"
#include "platform/services/http/request.h"
#include "platform/services/http/transfer.h"

namespace zib::http {

// Tests: where one of their loopback servers stands for (a public or a home server); no value
// for the address's own reach.
using PosesAs = std::function<std::optional<Reach>(std::string_view ip, long port)>;
// Tests: the numeric addresses a name resolves to, in place of the system's resolver. Called
// off the network thread.
using Resolve = std::function<std::vector<std::string>(const std::string& host)>;

struct EngineOptions {
  std::filesystem::path cookie_jar;  // empty: cookies live in memory only
  PosesAs poses_as;                  // empty in the program
  Resolve resolve;                   // empty in the program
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
