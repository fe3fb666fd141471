#include "webview/server/page_server.h"

#include <gio/gunixsocketaddress.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cctype>

#include "platform/services/log.h"

namespace zib::webview {
namespace {

constexpr const char* kLog = "zibtv::page-server";

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What the page may load: scripts and workers only from our own origin (and the blob workers
// our own code makes), and no script made from text (no shipped module needs eval); images,
// media and connections from wherever providers put them; frames only from the trailer embed
// host (the page's default, web/library/trailers/trailerAddress.ts). Nothing may frame the page
// or load plug-ins into it.
constexpr const char* kPagePolicy =
    "default-src 'self'; script-src 'self' blob:; worker-src 'self' blob:; "
    "style-src 'self' 'unsafe-inline'; font-src 'self' data:; img-src * data: blob:; media-src * data: blob:; "
    "connect-src * data: blob:; frame-src https://www.youtube-nocookie.com; object-src 'none'; base-uri 'self'; "
    "form-action 'none'; frame-ancestors 'none'";
// A one-time body is data, never a document of our origin, whatever its type says.
constexpr const char* kBodyPolicy = "sandbox; default-src 'none'; frame-ancestors 'none'";

void set_plain(SoupServerMessage* msg, unsigned status, const char* reason, std::string_view text) {
  soup_message_headers_replace(soup_server_message_get_response_headers(msg), "X-Content-Type-Options", "nosniff");
  soup_server_message_set_status(msg, status, reason);
  soup_server_message_set_response(msg, "text/plain; charset=utf-8", SOUP_MEMORY_COPY, text.data(), text.size());
}

void write_response(SoupServerMessage* msg, const WireResponse& r) {
  soup_server_message_set_status(msg, r.status, r.reason.c_str());
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
  for (const auto& h : r.headers) soup_message_headers_append(headers, h.name.c_str(), h.value.c_str());
  soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
  if (!soup_message_headers_get_one(headers, "Content-Security-Policy"))
    soup_message_headers_replace(headers, "Content-Security-Policy", kPagePolicy);
  soup_message_headers_set_content_length(headers, static_cast<goffset>(r.body.size()));
  SoupMessageBody* body = soup_server_message_get_response_body(msg);
  if (!r.body.empty()) soup_message_body_append(body, SOUP_MEMORY_COPY, r.body.data(), r.body.size());
  soup_message_body_complete(body);
}

// One request answered by the protocol table, perhaps later and from another thread.
struct PendingAnswer {
  SoupServerMessage* msg;
  std::shared_ptr<Executor> main;
  std::thread::id server_thread;
  bool finished = false;
  bool answered = false;
  bool paused = false;
  ~PendingAnswer() {
    if (std::this_thread::get_id() == server_thread) {
      g_object_unref(msg);
    } else {
      SoupServerMessage* m = msg;
      main->post([m] { g_object_unref(m); });
    }
  }
};

void on_finished(SoupServerMessage*, gpointer data) {
  (*static_cast<std::shared_ptr<PendingAnswer>*>(data))->finished = true;
}

template <class T>
void connect_shared(SoupServerMessage* msg, const char* signal, GCallback cb, const std::shared_ptr<T>& state) {
  g_signal_connect_data(
      msg, signal, cb, new std::shared_ptr<T>(state),
      [](gpointer p, GClosure*) { delete static_cast<std::shared_ptr<T>*>(p); }, GConnectFlags(0));
}

// One body streaming to the page, a piece at a time, the next asked for once the last is written.
struct BodyStream {
  SoupServerMessage* msg;
  GSocket* socket = nullptr;  // its connection's, to break it when the body fails midway
  std::shared_ptr<BodySource> source;
  std::shared_ptr<Executor> main;
  bool finished = false;
  bool headers_written = false;
  bool ended = false;
  bool cancelled = false;

  ~BodyStream() {
    if (socket) g_object_unref(socket);
  }
  void cancel() {
    if (cancelled || ended) return;
    cancelled = true;
    source->cancel();
  }
};

void pull(const std::shared_ptr<BodyStream>& stream);

void deliver(const std::shared_ptr<BodyStream>& stream, Result<Bytes> piece) {
  if (stream->finished) {
    stream->cancel();
    return;
  }
  SoupServerMessage* msg = stream->msg;
  if (!piece) {
    stream->cancelled = true;  // the source itself failed
    log::warn(kLog, "a streamed body failed: " + piece.error());
    if (!stream->headers_written) {
      soup_message_headers_set_encoding(soup_server_message_get_response_headers(msg), SOUP_ENCODING_CONTENT_LENGTH);
      set_plain(msg, 502, "Bad Gateway", piece.error());
      soup_server_message_unpause(msg);
    } else if (GSocket* socket = stream->socket) {
      // Headers are out: only a broken connection tells the page the body is incomplete.
      g_socket_shutdown(socket, TRUE, TRUE, nullptr);
      soup_server_message_unpause(msg);
    }
    return;
  }
  SoupMessageBody* body = soup_server_message_get_response_body(msg);
  if (piece->empty()) {
    stream->ended = true;
    soup_message_body_complete(body);
  } else {
    soup_message_body_append(body, SOUP_MEMORY_COPY, piece->data(), piece->size());
  }
  soup_server_message_unpause(msg);
}

void pull(const std::shared_ptr<BodyStream>& stream) {
  std::weak_ptr<BodyStream> weak = stream;
  auto main = stream->main;
  stream->source->next([weak, main](Result<Bytes> piece) {
    // Always through the loop: the answer may come at once, or from a worker.
    main->post([weak, piece = std::move(piece)]() mutable {
      if (auto s = weak.lock()) deliver(s, std::move(piece));
    });
  });
}

void on_body_wrote_headers(SoupServerMessage*, gpointer data) {
  (*static_cast<std::shared_ptr<BodyStream>*>(data))->headers_written = true;
}
void on_body_wrote_chunk(SoupServerMessage*, gpointer data) {
  auto& stream = *static_cast<std::shared_ptr<BodyStream>*>(data);
  if (!stream->ended && !stream->finished) pull(stream);
}
void on_body_finished(SoupServerMessage*, gpointer data) {
  auto& stream = *static_cast<std::shared_ptr<BodyStream>*>(data);
  stream->finished = true;
  stream->cancel();
}

// An upload's body, gathered from its head on into one buffer reserved for its stated length.
struct UploadBody {
  std::shared_ptr<BodySink> sink;
  std::size_t max_bytes = 0;
  Bytes bytes;
  bool too_large = false;
  bool no_memory = false;
};

constexpr const char* kUploadKey = "zib-upload";

void on_upload_chunk(SoupServerMessage*, GBytes* chunk, gpointer data) {
  UploadBody& body = **static_cast<std::shared_ptr<UploadBody>*>(data);
  if (body.too_large || body.no_memory) return;
  gsize size = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk, &size));
  if (size > body.max_bytes - body.bytes.size()) {
    body.too_large = true;
    Bytes().swap(body.bytes);
    return;
  }
  try {
    body.bytes.insert(body.bytes.end(), bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    body.no_memory = true;
    Bytes().swap(body.bytes);
  }
}

// A refusal from the head: the connection closes after it rather than reading a body nobody wants.
void refuse(SoupServerMessage* msg, unsigned status, const char* reason, const char* allow = nullptr) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
  if (allow) soup_message_headers_replace(headers, "Allow", allow);
  soup_message_headers_replace(headers, "Connection", "close");
  // Whatever body follows is read past, never kept.
  soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
  set_plain(msg, status, reason, reason);
}

// The whole answer to a refused head, as written straight onto its socket.
std::string refusal_text(unsigned status, const char* reason, const char* allow, bool head) {
  std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                     "\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\n"
                     "X-Content-Type-Options: nosniff\r\nContent-Security-Policy: " +
                     kBodyPolicy + "\r\nContent-Length: " + std::to_string(std::strlen(reason)) + "\r\n";
  if (allow) text += std::string("Allow: ") + allow + "\r\n";
  text += "\r\n";
  if (!head) text += reason;
  return text;
}

std::string random_token() {
  unsigned char bytes[24];
  randombytes_buf(bytes, sizeof bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace

PageServer::PageServer(const ProtocolTable& protocols, std::shared_ptr<Executor> main, std::string host)
    : protocols_(protocols), main_(std::move(main)), host_(std::move(host)), thread_(std::this_thread::get_id()) {}

PageServer::~PageServer() {
  for (GSource* w : watches_) {
    g_source_destroy(w);
    g_source_unref(w);
  }
  if (retry_timer_) g_source_remove(retry_timer_);
  if (sweep_timer_) g_source_remove(sweep_timer_);
  for (GSocket* l : listeners_) {
    g_socket_close(l, nullptr);
    g_object_unref(l);
  }
  if (server_) {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  for (auto& c : connections_) g_object_unref(c.stream);
  connections_.clear();
  drop_routes();
}

namespace {

// A listening socket on the loopback address of `family` and `port` (0: the system picks).
GSocket* listen_on(GSocketFamily family, unsigned port, GError** error) {
  GSocket* socket = g_socket_new(family, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, error);
  if (!socket) return nullptr;
  GInetAddress* loopback = g_inet_address_new_loopback(family);
  GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(port));
  g_object_unref(loopback);
  g_socket_set_blocking(socket, FALSE);
  g_socket_set_listen_backlog(socket, 128);
  // No address reuse: another socket on the same address and port must make ours fail.
  bool ok = g_socket_bind(socket, address, FALSE, error) && g_socket_listen(socket, error);
  g_object_unref(address);
  if (!ok) {
    g_object_unref(socket);
    return nullptr;
  }
  return socket;
}

unsigned local_port(GSocket* socket) {
  GSocketAddress* address = g_socket_get_local_address(socket, nullptr);
  if (!address) return 0;
  unsigned port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(address));
  g_object_unref(address);
  return port;
}

// Whether this machine has an IPv6 loopback address at all (if not, nobody can listen there).
bool has_ipv6_loopback() {
  int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 || errno != EADDRNOTAVAIL;
  ::close(fd);
  return ok;
}

// "address:port" of a connection's far end, which tells its messages apart.
std::string peer_name(GSocketAddress* address) {
  auto* inet = G_INET_SOCKET_ADDRESS(address);
  gchar* text = g_inet_address_to_string(g_inet_socket_address_get_address(inet));
  std::string out = std::string(text ? text : "") + ":" + std::to_string(g_inet_socket_address_get_port(inet));
  g_free(text);
  return out;
}

std::string take_message(GError* error, const char* fallback) {
  std::string text = error ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

}  // namespace

HostStatus PageServer::start() {
  if (sodium_init() < 0) return Err{WebviewHostError::io("no system random source")};
  server_ = soup_server_new("server-header", nullptr, nullptr);
  soup_server_add_early_handler(server_, nullptr, reinterpret_cast<SoupServerCallback>(&PageServer::on_head), this,
                                nullptr);
  soup_server_add_handler(server_, nullptr, reinterpret_cast<SoupServerCallback>(&PageServer::on_request), this,
                          nullptr);
  // The web view resolves our name to [::1] and 127.0.0.1 and tries both: the port is held on
  // both, or another local program listening on the one left free would receive the page.
  constexpr int kTries = 32;
  const bool ipv6 = has_ipv6_loopback();
  for (int attempt = 0; attempt < kTries; ++attempt) {
    GError* error = nullptr;
    GSocket* v4 = listen_on(G_SOCKET_FAMILY_IPV4, 0, &error);
    if (!v4) return Err{WebviewHostError::io(take_message(error, "cannot listen"))};
    unsigned port = local_port(v4);
    GSocket* v6 = ipv6 ? listen_on(G_SOCKET_FAMILY_IPV6, port, &error) : nullptr;
    if (ipv6 && !v6) {
      g_object_unref(v4);
      if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_ADDRESS_IN_USE))
        return Err{WebviewHostError::io("the page server cannot hold [::1]: " + take_message(error, "cannot listen"))};
      g_error_free(error);
      continue;  // somebody holds that port on [::1]: another one
    }
    listeners_.push_back(v4);
    if (v6) listeners_.push_back(v6);
    port_ = port;
    break;
  }
  if (!port_) return Err{WebviewHostError::io("the page server found no port free on every loopback address")};
  if (auto s = hold_keep_alive(); !s) return s;
  watch_listeners();
  auto every = std::clamp<std::chrono::milliseconds>(idle_limit_ / 4, std::chrono::milliseconds(10),
                                                     std::chrono::milliseconds(1000));
  sweep_timer_ = g_timeout_add(
      static_cast<guint>(every.count()),
      +[](gpointer self) -> gboolean {
        static_cast<PageServer*>(self)->sweep_connections();
        return G_SOURCE_CONTINUE;
      },
      this);
  return {};
}

// libsoup keeps a connection alive between requests only while it has a listener of its own.
// It gets one nobody can reach: a Unix socket whose name is gone from the file system.
HostStatus PageServer::hold_keep_alive() {
  GError* error = nullptr;
  gchar* dir = g_dir_make_tmp("zibtv-page-XXXXXX", &error);
  if (!dir) return Err{WebviewHostError::io(take_message(error, "no temporary folder"))};
  std::string path = std::string(dir) + "/listener";
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_UNIX, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, &error);
  GSocketAddress* address = g_unix_socket_address_new(path.c_str());
  bool ok = socket && g_socket_bind(socket, address, FALSE, &error) && g_socket_listen(socket, &error) &&
            soup_server_listen_socket(server_, socket, SoupServerListenOptions(0), &error);
  g_object_unref(address);
  ::unlink(path.c_str());
  ::rmdir(dir);
  g_free(dir);
  if (socket) g_object_unref(socket);
  if (!ok) return Err{WebviewHostError::io(take_message(error, "cannot listen"))};
  return {};
}

void PageServer::watch_listeners() {
  for (GSocket* listener : listeners_) {
    GSource* watch = g_socket_create_source(listener, G_IO_IN, nullptr);
    g_source_set_callback(watch, G_SOURCE_FUNC(+[](GSocket* socket, GIOCondition, gpointer self) -> gboolean {
                            return static_cast<PageServer*>(self)->accept_from(socket) ? G_SOURCE_CONTINUE
                                                                                       : G_SOURCE_REMOVE;
                          }),
                          this, nullptr);
    g_source_attach(watch, g_main_context_get_thread_default());
    watches_.push_back(watch);
  }
}

bool PageServer::accept_from(GSocket* listener) {
  for (int i = 0; i < 32; ++i) {
    GError* error = nullptr;
    GSocket* client = g_socket_accept(listener, nullptr, &error);
    if (client) {
      take(client);
      continue;
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
      g_error_free(error);
      return true;
    }
    // Out of descriptors or memory: the connection waits in the backlog. Accepting again at
    // once would spin, never again would leave the page unanswered for good: try shortly.
    log::warn(kLog, std::string("accepting a connection failed, trying again shortly: ") + take_message(error, ""));
    for (GSource* w : watches_) {
      g_source_destroy(w);
      g_source_unref(w);
    }
    watches_.clear();
    retry_timer_ = g_timeout_add(
        100,
        +[](gpointer data) -> gboolean {
          auto* self = static_cast<PageServer*>(data);
          self->retry_timer_ = 0;
          self->watch_listeners();
          return G_SOURCE_REMOVE;
        },
        this);
    return false;
  }
  return true;
}

void PageServer::take(GSocket* client) {
  std::size_t open = 0;
  Connection* oldest = nullptr;
  for (auto& c : connections_) {
    if (c.closing || g_socket_is_closed(c.socket)) continue;
    ++open;
    if (!c.busy && (!oldest || c.idle_since < oldest->idle_since)) oldest = &c;
  }
  if (open >= max_connections_) {
    if (!oldest) {  // every one is serving: the newcomer waits for another day
      g_socket_close(client, nullptr);
      g_object_unref(client);
      return;
    }
    oldest->closing = true;
    oldest->closing_since = std::chrono::steady_clock::now();
    g_socket_shutdown(oldest->socket, TRUE, TRUE, nullptr);
  }
  GSocketConnection* stream = g_socket_connection_factory_create_connection(client);
  GSocketAddress* local = g_socket_get_local_address(client, nullptr);
  GSocketAddress* remote = g_socket_get_remote_address(client, nullptr);
  GError* error = nullptr;
  // Held until its socket is closed, so the sweep can always reach a connection libsoup forgot.
  if (local && remote) {
    // Known before libsoup sees it: a head already waiting is read at once.
    connections_.push_back(
        Connection{G_IO_STREAM(stream), client, peer_name(remote), std::chrono::steady_clock::now()});
    if (!soup_server_accept_iostream(server_, G_IO_STREAM(stream), local, remote, &error)) {
      connections_.pop_back();
      g_clear_error(&error);
      g_object_unref(stream);
    }
  } else {
    g_object_unref(stream);
  }
  if (local) g_object_unref(local);
  if (remote) g_object_unref(remote);
  g_object_unref(client);
}

std::size_t PageServer::open_connections() const {
  return static_cast<std::size_t>(std::count_if(connections_.begin(), connections_.end(),
                                                [](const Connection& c) { return !g_socket_is_closed(c.socket); }));
}

PageServer::Connection* PageServer::connection_of(SoupServerMessage* msg) {
  GSocketAddress* remote = soup_server_message_get_remote_address(msg);
  if (!remote) return nullptr;
  std::string peer = peer_name(remote);
  for (auto& c : connections_)
    if (c.peer == peer) return &c;
  return nullptr;
}

void PageServer::sweep_connections() {
  auto now = std::chrono::steady_clock::now();
  // libsoup closes the stream when it is done with a connection; one shut down by us that it
  // has not closed within a few seconds is closed here.
  std::erase_if(connections_, [now](Connection& c) {
    if (c.closing && !g_socket_is_closed(c.socket) && now - c.closing_since > std::chrono::seconds(5))
      g_io_stream_close(c.stream, nullptr, nullptr);
    if (!g_socket_is_closed(c.socket)) return false;
    g_object_unref(c.stream);
    return true;
  });
  for (auto& c : connections_) {
    if (c.closing) continue;
    // Idle between requests, or a request body that stopped coming.
    bool stalled = c.busy ? c.receiving && now - c.last_byte >= idle_limit_ : now - c.idle_since >= idle_limit_;
    if (!stalled) continue;
    c.closing = true;
    c.closing_since = now;
    g_socket_shutdown(c.socket, TRUE, TRUE, nullptr);
  }
}

std::string PageServer::origin() const { return "http://" + host_ + ":" + std::to_string(port_); }

std::string PageServer::publish(std::shared_ptr<BodySource> source, std::string content_type) {
  sweep_routes();
  std::string token = random_token();
  {
    std::lock_guard lock(routes_mutex_);
    routes_[token] = Route{std::move(source), std::move(content_type), std::chrono::steady_clock::now()};
  }
  return origin() + std::string(kBodyPath) + token;
}

std::string PageServer::accept(std::shared_ptr<BodySink> sink, std::size_t max_bytes) {
  sweep_routes();
  std::string token = random_token();
  {
    std::lock_guard lock(routes_mutex_);
    uploads_[token] = Upload{std::move(sink), max_bytes, std::chrono::steady_clock::now()};
  }
  return origin() + std::string(kUploadPath) + token;
}

std::size_t PageServer::open_routes() const {
  std::lock_guard lock(routes_mutex_);
  return routes_.size() + uploads_.size();
}

void PageServer::drop_routes() {
  std::map<std::string, Route> routes;
  std::map<std::string, Upload> uploads;
  {
    std::lock_guard lock(routes_mutex_);
    routes.swap(routes_);
    uploads.swap(uploads_);
  }
  for (auto& [token, route] : routes) route.source->cancel();
  for (auto& [token, upload] : uploads) upload.sink->cancel();
}

void PageServer::sweep_routes() {
  std::vector<std::shared_ptr<BodySource>> expired;
  std::vector<std::shared_ptr<BodySink>> unused;
  {
    std::lock_guard lock(routes_mutex_);
    auto now = std::chrono::steady_clock::now();
    for (auto it = routes_.begin(); it != routes_.end();) {
      if (now - it->second.created >= route_lifetime_) {
        expired.push_back(std::move(it->second.source));
        it = routes_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = uploads_.begin(); it != uploads_.end();) {
      if (now - it->second.created >= route_lifetime_) {
        unused.push_back(std::move(it->second.sink));
        it = uploads_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& s : expired) s->cancel();
  for (auto& s : unused) s->cancel();
}

void PageServer::on_request(SoupServer*, SoupServerMessage* msg, const char*, struct _GHashTable*, void* self) {
  static_cast<PageServer*>(self)->handle(msg);
}

void PageServer::on_head(SoupServer*, SoupServerMessage* msg, const char*, struct _GHashTable*, void* self) {
  static_cast<PageServer*>(self)->check_head(msg);
}

// Everything that can refuse a request is judged here, before any of its body is read.
void PageServer::check_head(SoupServerMessage* msg) {
  // A request in progress keeps its connection from the idle sweep until it is answered.
  Connection* c = connection_of(msg);
  if (c) {
    ++c->busy;
    struct Busy {
      PageServer* server;
      std::string peer;
    };
    g_signal_connect_data(
        msg, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
          auto* busy = static_cast<Busy*>(data);
          for (auto& c : busy->server->connections_) {
            if (c.peer != busy->peer) continue;
            if (c.busy > 0) --c.busy;
            c.idle_since = std::chrono::steady_clock::now();
          }
        }),
        new Busy{this, c->peer}, [](gpointer data, GClosure*) { delete static_cast<Busy*>(data); }, GConnectFlags(0));
  }
  SoupMessageHeaders* request_headers = soup_server_message_get_request_headers(msg);
  const char* host = soup_message_headers_get_one(request_headers, "Host");
  std::string expected = host_ + ":" + std::to_string(port_);
  if (!host || lower(host) != expected) return refuse_now(msg, c, 403, "Forbidden");
  const std::string method = soup_server_message_get_method(msg);
  const std::string path = g_uri_get_path(soup_server_message_get_uri(msg));
  const SoupEncoding encoding = soup_message_headers_get_encoding(request_headers);
  const goffset length =
      encoding == SOUP_ENCODING_CONTENT_LENGTH ? soup_message_headers_get_content_length(request_headers) : 0;
  if (!path.starts_with(kUploadPath)) {
    if (method != "GET" && method != "HEAD") return refuse_now(msg, c, 405, "Method Not Allowed", "GET, HEAD");
    if (encoding == SOUP_ENCODING_CHUNKED || length > 0) return refuse_now(msg, c, 413, "Content Too Large");
    return;
  }
  if (method != "POST") return refuse_now(msg, c, 405, "Method Not Allowed", "POST");
  sweep_routes();
  std::optional<Upload> upload;
  {
    std::lock_guard lock(routes_mutex_);
    auto it = uploads_.find(path.substr(kUploadPath.size()));
    if (it != uploads_.end()) {
      upload = std::move(it->second);
      uploads_.erase(it);
    }
  }
  if (!upload) return refuse_now(msg, c, 410, "Gone");
  if (length < 0 || static_cast<std::uint64_t>(length) > upload->max_bytes) {
    upload->sink->cancel();
    return refuse_now(msg, c, 413, "Content Too Large");
  }
  auto body = std::make_shared<UploadBody>();
  body->sink = upload->sink;
  body->max_bytes = upload->max_bytes;
  try {
    body->bytes.reserve(static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    upload->sink->cancel();
    return refuse_now(msg, c, 500, "Internal Server Error");
  }
  // Chunks go straight into the reserved buffer; libsoup keeps no copy of its own.
  soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
  connect_shared(msg, "got-chunk", G_CALLBACK(on_upload_chunk), body);
  g_object_set_data_full(G_OBJECT(msg), kUploadKey, new std::shared_ptr<UploadBody>(body),
                         [](gpointer p) { delete static_cast<std::shared_ptr<UploadBody>*>(p); });
  if (c) watch_body(msg, c);
}

void PageServer::refuse_now(SoupServerMessage* msg, Connection* c, unsigned status, const char* reason,
                            const char* allow) {
  refuse(msg, status, reason, allow);  // what libsoup holds, should it still get to answer
  if (!c || c->closing) return;
  std::string text = refusal_text(status, reason, allow, std::string(soup_server_message_get_method(msg)) == "HEAD");
  // A few hundred bytes on a fresh socket: they fit its buffer. libsoup then reads the end of a
  // shut socket and lets the request go; the sweep closes what it does not.
  (void)g_socket_send(c->socket, text.data(), text.size(), nullptr, nullptr);
  g_socket_shutdown(c->socket, TRUE, TRUE, nullptr);
  c->closing = true;
  c->closing_since = std::chrono::steady_clock::now();
}

// A body on its way keeps its connection only while bytes come.
void PageServer::watch_body(SoupServerMessage* msg, Connection* c) {
  c->receiving = true;
  c->last_byte = std::chrono::steady_clock::now();
  struct Watch {
    PageServer* server;
    std::string peer;
    bool done;
  };
  static constexpr void (*mark)(Watch*) = [](Watch* watch) {
    for (auto& conn : watch->server->connections_) {
      if (conn.peer != watch->peer) continue;
      conn.last_byte = std::chrono::steady_clock::now();
      if (watch->done) conn.receiving = false;
    }
  };
  auto on = [&](const char* signal, GCallback callback, bool done) {
    g_signal_connect_data(
        msg, signal, callback, new Watch{this, c->peer, done},
        [](gpointer data, GClosure*) { delete static_cast<Watch*>(data); }, GConnectFlags(0));
  };
  on("got-chunk", G_CALLBACK(+[](SoupServerMessage*, GBytes*, gpointer data) { mark(static_cast<Watch*>(data)); }),
     false);
  for (const char* signal : {"got-body", "finished"})
    on(signal, G_CALLBACK(+[](SoupServerMessage*, gpointer data) { mark(static_cast<Watch*>(data)); }), true);
}

void PageServer::handle(SoupServerMessage* msg) {
  // check_head has refused whatever it had to; what is left is ours to serve.
  if (soup_server_message_get_status(msg) != SOUP_STATUS_NONE) return;
  std::string method = soup_server_message_get_method(msg);
  GUri* uri = soup_server_message_get_uri(msg);
  std::string path = g_uri_get_path(uri);
  if (path.starts_with(kUploadPath)) {
    serve_upload(msg);
    return;
  }
  const char* query = g_uri_get_query(uri);

  sweep_routes();
  if (path.starts_with(kBodyPath)) {
    serve_body(msg, path.substr(kBodyPath.size()));
    return;
  }

  IncomingRequest in;
  in.method = method;
  in.address = origin() + path + (query ? std::string("?") + query : std::string());
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(msg));
  const char *name, *value;
  while (soup_message_headers_iter_next(&iter, &name, &value)) in.headers.push_back({name, value});

  auto pending = std::make_shared<PendingAnswer>();
  pending->msg = static_cast<SoupServerMessage*>(g_object_ref(msg));
  pending->main = main_;
  pending->server_thread = thread_;
  connect_shared(msg, "finished", G_CALLBACK(on_finished), pending);

  auto send = [pending, self = this](WireResponse response) {
    auto apply = [pending, response = std::move(response)] {
      if (pending->finished || pending->answered) return;
      pending->answered = true;
      write_response(pending->msg, response);
      if (pending->paused) soup_server_message_unpause(pending->msg);
    };
    if (self->on_server_thread()) apply();
    else self->main_->post(std::move(apply));
  };
  if (!protocols_.dispatch(in, send)) {
    set_plain(msg, 404, "Not Found", "Not Found");
    pending->answered = true;
    return;
  }
  if (!pending->answered) {
    soup_server_message_pause(msg);
    pending->paused = true;
  }
}

void PageServer::serve_body(SoupServerMessage* msg, const std::string& token) {
  std::string method = soup_server_message_get_method(msg);
  std::optional<Route> route;
  {
    std::lock_guard lock(routes_mutex_);
    auto it = routes_.find(token);
    if (it != routes_.end()) {
      if (method == "HEAD") {
        soup_server_message_set_status(msg, 200, nullptr);
        soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Content-Type",
                                     it->second.content_type.c_str());
        return;
      }
      route = std::move(it->second);
      routes_.erase(it);
    }
  }
  if (!route) {
    set_plain(msg, 410, "Gone", "Gone");
    return;
  }
  auto stream = std::make_shared<BodyStream>();
  stream->msg = msg;  // kept alive by libsoup until "finished"
  if (Connection* c = connection_of(msg)) stream->socket = G_SOCKET(g_object_ref(c->socket));
  stream->source = std::move(route->source);
  stream->main = main_;
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
  soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
  // Written chunks are dropped at once; a live stream would otherwise grow without bound.
  soup_message_body_set_accumulate(soup_server_message_get_response_body(msg), FALSE);
  soup_message_headers_replace(headers, "Content-Type",
                               route->content_type.empty() ? "application/octet-stream" : route->content_type.c_str());
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_replace(headers, "Content-Security-Policy", kBodyPolicy);
  soup_server_message_set_status(msg, 200, nullptr);
  connect_shared(msg, "wrote-headers", G_CALLBACK(on_body_wrote_headers), stream);
  connect_shared(msg, "wrote-chunk", G_CALLBACK(on_body_wrote_chunk), stream);
  connect_shared(msg, "finished", G_CALLBACK(on_body_finished), stream);
  soup_server_message_pause(msg);
  pull(stream);
}

void PageServer::serve_upload(SoupServerMessage* msg) {
  auto* held = static_cast<std::shared_ptr<UploadBody>*>(g_object_get_data(G_OBJECT(msg), kUploadKey));
  if (!held) return refuse(msg, 410, "Gone");
  std::shared_ptr<UploadBody> upload = *held;
  if (upload->too_large || upload->no_memory) {
    upload->sink->cancel();
    if (upload->too_large) return refuse(msg, 413, "Content Too Large");
    return refuse(msg, 500, "Internal Server Error");
  }
  Bytes bytes = std::move(upload->bytes);
  auto pending = std::make_shared<PendingAnswer>();
  pending->msg = static_cast<SoupServerMessage*>(g_object_ref(msg));
  pending->main = main_;
  pending->server_thread = thread_;
  connect_shared(msg, "finished", G_CALLBACK(on_finished), pending);
  soup_server_message_pause(msg);
  pending->paused = true;
  // Answered once the sink has the body, so the page's next command sees it stored.
  upload->sink->receive(std::move(bytes), [pending, main = main_](Status status) {
    main->post([pending, status = std::move(status)] {
      if (pending->finished || pending->answered) return;
      pending->answered = true;
      if (status) {
        soup_server_message_set_status(pending->msg, 204, nullptr);
        soup_message_body_complete(soup_server_message_get_response_body(pending->msg));
      } else if (status.error() == kBodyOutOfMemory) {
        set_plain(pending->msg, 500, "Internal Server Error", status.error());
      } else {
        set_plain(pending->msg, 400, "Bad Request", status.error());
      }
      soup_server_message_unpause(pending->msg);
    });
  });
}

}  // namespace zib::webview
