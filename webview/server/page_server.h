// The program's own origin: a small HTTP server on 127.0.0.1 and a port the system picks,
// reached by the web view as http://zibtv.localhost:<port>/. It answers GET and HEAD only
// (and POST to a one-time upload address), refuses any other Host, serves the page through the
// protocol table, and streams one-time bodies both ways. Runs on the GLib main context of the thread that starts it.
#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/body_routes.h"
#include "platform/core/runtime.h"
#include "webview/core/errors.h"
#include "webview/core/protocol.h"

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _GSocket GSocket;
typedef struct _GSource GSource;
typedef struct _GIOStream GIOStream;

namespace zib::webview {

inline constexpr std::string_view kBodyPath = "/__zib_body/";
inline constexpr std::string_view kUploadPath = "/__zib_upload/";

class PageServer final : public BodyRoutes {
 public:
  // `main` carries answers given on other threads back to the server's thread.
  PageServer(const ProtocolTable& protocols, std::shared_ptr<Executor> main, std::string host = "zibtv.localhost");
  ~PageServer() override;
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  HostStatus start();
  unsigned port() const override { return port_; }
  std::string origin() const;

  std::string publish(std::shared_ptr<BodySource> source, std::string content_type) override;
  std::string accept(std::shared_ptr<BodySink> sink, std::size_t max_bytes) override;
  // At most `max` connections at once (the longest idle goes for a new one); a connection with
  // no request in progress (none yet, half a head, or between requests), or one whose request
  // body sends no byte, closes after `idle`.
  // Set before start().
  void set_connection_limits(std::size_t max, std::chrono::milliseconds idle) {
    max_connections_ = max;
    idle_limit_ = idle;
  }
  std::size_t open_connections() const;
  // Routes not fetched within this time are dropped (their sources cancelled).
  void set_route_lifetime(std::chrono::milliseconds lifetime) { route_lifetime_ = lifetime; }
  std::size_t open_routes() const;
  // Cancels every address not yet fetched (the page that was to fetch them is gone).
  void drop_routes();

 private:
  struct Route {
    std::shared_ptr<BodySource> source;
    std::string content_type;
    std::chrono::steady_clock::time_point created;
  };
  struct Upload {
    std::shared_ptr<BodySink> sink;
    std::size_t max_bytes = 0;
    std::chrono::steady_clock::time_point created;
  };
  static void on_request(SoupServer* server, SoupServerMessage* msg, const char* path, struct _GHashTable* query,
                         void* self);
  static void on_head(SoupServer* server, SoupServerMessage* msg, const char* path, struct _GHashTable* query,
                      void* self);
  void check_head(SoupServerMessage* msg);
  struct Connection;
  // A refusal decided from the head: answered on the socket at once and the connection shut,
  // so that a body that never ends holds no slot.
  void refuse_now(SoupServerMessage* msg, Connection* c, unsigned status, const char* reason,
                  const char* allow = nullptr);
  void watch_body(SoupServerMessage* msg, Connection* c);
  void handle(SoupServerMessage* msg);
  void serve_body(SoupServerMessage* msg, const std::string& token);
  void serve_upload(SoupServerMessage* msg);
  void sweep_routes();
  // Our own accept loop: libsoup's gives up for good on the first failed accept (EMFILE).
  HostStatus hold_keep_alive();
  void watch_listeners();
  bool accept_from(GSocket* listener);
  void take(GSocket* client);
  void sweep_connections();
  Connection* connection_of(SoupServerMessage* msg);
  bool on_server_thread() const { return std::this_thread::get_id() == thread_; }

  const ProtocolTable& protocols_;
  std::shared_ptr<Executor> main_;
  std::string host_;
  SoupServer* server_ = nullptr;
  unsigned port_ = 0;
  std::thread::id thread_;
  mutable std::mutex routes_mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, Upload> uploads_;
  std::chrono::milliseconds route_lifetime_{std::chrono::seconds(60)};

  struct Connection {
    GIOStream* stream;  // our reference, until the socket is closed
    GSocket* socket;    // the stream's
    std::string peer;
    std::chrono::steady_clock::time_point idle_since;
    std::chrono::steady_clock::time_point closing_since{};
    int busy = 0;
    bool closing = false;
    bool receiving = false;  // a request body is on its way
    std::chrono::steady_clock::time_point last_byte{};
  };
  std::vector<GSocket*> listeners_;
  std::vector<GSource*> watches_;
  unsigned retry_timer_ = 0;
  unsigned sweep_timer_ = 0;
  std::vector<Connection> connections_;
  std::size_t max_connections_ = 256;
  std::chrono::milliseconds idle_limit_{std::chrono::seconds(30)};
};

}  // namespace zib::webview
