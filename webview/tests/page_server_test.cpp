// The page server for real: libsoup on a GLib loop, a plain socket client on another thread.
#include <arpa/inet.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <future>
#include <thread>

#include "webview/core/asset_protocol.h"
#include "webview/gtk/glib_main_queue.h"
#include "webview/server/page_server.h"

namespace zib::manifest {
EmbeddedAssetTable fixture_asset_table();
}

namespace zib::webview {
namespace {

struct Reply {
  int status = 0;
  std::string head;
  std::string body;       // de-chunked
  bool complete = false;  // a chunked body ended with its last chunk
};

// A loopback address of `family` (AF_INET or AF_INET6) and `port`.
sockaddr_storage loopback(int family, unsigned port, socklen_t& length) {
  sockaddr_storage out{};
  if (family == AF_INET6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&out);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(static_cast<std::uint16_t>(port));
    a->sin6_addr = in6addr_loopback;
    length = sizeof(sockaddr_in6);
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&out);
    a->sin_family = AF_INET;
    a->sin_port = htons(static_cast<std::uint16_t>(port));
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof(sockaddr_in);
  }
  return out;
}

// Connects to the server; -1 when it does not take the connection within a few seconds.
int connect_to(unsigned port, int family = AF_INET) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  timeval limit{10, 0};  // a server that stopped answering fails the test instead of hanging it
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  socklen_t length = 0;
  sockaddr_storage addr = loopback(family, port, length);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string raw_exchange(unsigned port, const std::string& request, std::size_t stop_after = 0, int family = AF_INET) {
  int fd = connect_to(port, family);
  if (fd < 0) return {};
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    if (stop_after && out.size() >= stop_after) break;
  }
  ::close(fd);
  return out;
}

Reply parse(const std::string& raw) {
  Reply r;
  auto end = raw.find("\r\n\r\n");
  if (end == std::string::npos) return r;
  r.head = raw.substr(0, end);
  r.status = std::atoi(raw.substr(9, 3).c_str());
  std::string rest = raw.substr(end + 4);
  if (r.head.find("Transfer-Encoding: chunked") == std::string::npos) {
    r.body = rest;
    r.complete = true;
    return r;
  }
  std::size_t pos = 0;
  while (pos < rest.size()) {
    auto line_end = rest.find("\r\n", pos);
    if (line_end == std::string::npos) break;
    std::size_t size = std::stoul(rest.substr(pos, line_end - pos), nullptr, 16);
    if (size == 0) {
      r.complete = true;
      break;
    }
    if (line_end + 2 + size > rest.size()) break;
    r.body += rest.substr(line_end + 2, size);
    pos = line_end + 2 + size + 2;
  }
  return r;
}

struct ServerFixture : ::testing::Test {
  std::shared_ptr<MainQueue> queue = make_glib_main_queue();
  ProtocolTable protocols{"main", "http"};
  std::unique_ptr<PageServer> server;

  void SetUp() override {
    auto assets = asset_protocol(manifest::fixture_asset_table());
    ASSERT_TRUE(protocols.add("zibtv", [assets](const std::string& id, HttpRequest req, Responder responder) {
      if (req.path() == "/slow") {
        std::thread([responder] { responder.respond({201, {{"X-From", "worker"}}, Bytes{'o', 'k'}}); }).detach();
      } else if (req.path() != "/forgotten") {
        assets(id, std::move(req), std::move(responder));
      }
    }));
    server = std::make_unique<PageServer>(protocols, queue);
    ASSERT_TRUE(server->start());
    ASSERT_GT(server->port(), 0u);
  }

  // Runs the loop until the client on another thread has its answer.
  Reply exchange(const std::string& request, std::size_t stop_after = 0, int family = AF_INET) {
    auto result =
        std::async(std::launch::async, [&] { return raw_exchange(server->port(), request, stop_after, family); });
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      g_main_context_iteration(nullptr, FALSE), std::this_thread::sleep_for(std::chrono::microseconds(200));
    return parse(result.get());
  }

  std::string host() const { return "zibtv.localhost:" + std::to_string(server->port()); }
  std::string get(const std::string& path, const std::string& method = "GET") const {
    return method + " " + path + " HTTP/1.1\r\nHost: " + host() + "\r\nConnection: close\r\n\r\n";
  }

  void spin(int rounds = 50) {
    for (int i = 0; i < rounds; ++i) g_main_context_iteration(nullptr, FALSE);
  }
};

std::string bytes_text(const std::optional<Bytes>& b) { return std::string(b->begin(), b->end()); }

TEST_F(ServerFixture, ServesThePageAndItsFilesOnItsOrigin) {
  EXPECT_EQ(server->origin(), "http://" + host());
  auto page = exchange(get("/"));
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.head.find("Content-Type: text/html"), std::string::npos);
  EXPECT_EQ(page.body, bytes_text(manifest::fixture_asset_table().get("/index.html")));

  auto font = exchange(get("/fonts/inter%2Dlatin-ext.woff2"));
  EXPECT_EQ(font.status, 200);
  EXPECT_NE(font.head.find("Content-Type: font/woff2"), std::string::npos);
  EXPECT_EQ(font.body, bytes_text(manifest::fixture_asset_table().get("/fonts/inter-latin-ext.woff2")));

  auto head = exchange(get("/", "HEAD"));
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.empty());
}

TEST_F(ServerFixture, AnswersGetAndHeadOnlyAndOnlyToItsOwnHost) {
  for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
    auto r = exchange(std::string(method) + " / HTTP/1.1\r\nHost: " + host() +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(r.status, 405) << method;
    EXPECT_NE(r.head.find("Allow: GET, HEAD"), std::string::npos) << method;
  }
  const std::string port = std::to_string(server->port());
  const std::vector<std::string> others{"127.0.0.1:" + port, "localhost:" + port, "zibtv.localhost",
                                        "zibtv.localhost:1", "evil.example:" + port};
  for (const auto& other : others)
    EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: " + other + "\r\nConnection: close\r\n\r\n").status, 403) << other;
  EXPECT_EQ(exchange("GET / HTTP/1.0\r\n\r\n").status, 403);  // no Host at all
  EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: ZIBTV.LOCALHOST:" + port + "\r\nConnection: close\r\n\r\n").status, 200);
}

// What binding `port` on the loopback address of `family` does for another local program: 0 when
// it could, else its errno.
int bind_error(int family, unsigned port) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  socklen_t length = 0;
  sockaddr_storage addr = loopback(family, port, length);
  int result = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0 ? 0 : errno;
  ::close(fd);
  return result;
}

bool has_ipv6_loopback() {
  int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  socklen_t length = 0;
  sockaddr_storage addr = loopback(AF_INET6, 0, length);
  bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
  ::close(fd);
  return ok;
}

// The web view tries every address the name resolves to, [::1] first: nobody else may answer there.
TEST_F(ServerFixture, HoldsItsPortOnEveryLoopbackAddress) {
  EXPECT_EQ(bind_error(AF_INET, server->port()), EADDRINUSE);
  if (!has_ipv6_loopback()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  EXPECT_EQ(bind_error(AF_INET6, server->port()), EADDRINUSE);
  auto page = exchange(get("/"), 0, AF_INET6);
  EXPECT_EQ(page.status, 200);
}

TEST_F(ServerFixture, AKeptAliveConnectionServesOneRequestAfterAnother) {
  const std::string keep = "GET / HTTP/1.1\r\nHost: " + host() + "\r\n\r\n";
  const std::string last = "HEAD / HTTP/1.1\r\nHost: " + host() + "\r\nConnection: close\r\n\r\n";
  auto raw = std::async(std::launch::async, [&] {
    int fd = connect_to(server->port());
    timeval pause{0, 300000};  // an answer is in once nothing more comes for a while
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &pause, sizeof pause);
    std::string out;
    char buf[65536];
    for (const std::string& request : {keep, keep, last}) {
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      ssize_t n;
      while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) out.append(buf, static_cast<std::size_t>(n));
      if (n == 0) break;
    }
    ::close(fd);
    return out;
  });
  while (raw.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    g_main_context_iteration(nullptr, FALSE);
  std::string out = raw.get();
  std::size_t answers = 0;
  for (auto at = out.find("HTTP/1.1 200"); at != std::string::npos; at = out.find("HTTP/1.1 200", at + 1)) ++answers;
  EXPECT_EQ(answers, 3u);
}

TEST_F(ServerFixture, AnAnswerFromAnotherThreadArrivesAndAForgottenOneFails) {
  auto slow = exchange(get("/slow"));
  EXPECT_EQ(slow.status, 201);
  EXPECT_NE(slow.head.find("X-From: worker"), std::string::npos);
  EXPECT_EQ(slow.body, "ok");
  EXPECT_EQ(exchange(get("/forgotten")).status, 500);
}

struct ScriptedSource final : BodySource {
  std::vector<Result<Bytes>> pieces;
  std::atomic<bool> cancelled{false};
  std::atomic<int> asked{0};
  bool from_worker = true;
  void next(std::function<void(Result<Bytes>)> deliver) override {
    int i = asked++;
    Result<Bytes> piece = i < static_cast<int>(pieces.size()) ? pieces[i] : Result<Bytes>(Bytes{});
    if (from_worker) std::thread([deliver, piece] { deliver(piece); }).detach();
    else deliver(piece);
  }
  void cancel() override { cancelled = true; }
};

Bytes b(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST_F(ServerFixture, EveryAnswerCarriesItsPolicy) {
  auto page = exchange(get("/"));
  EXPECT_NE(page.head.find("X-Content-Type-Options: nosniff"), std::string::npos);
  auto policy = page.head.find("Content-Security-Policy: ");
  ASSERT_NE(policy, std::string::npos);
  std::string csp = page.head.substr(policy, page.head.find("\r\n", policy) - policy);
  for (const char* part :
       {"script-src 'self' blob:;", "worker-src 'self' blob:;", "object-src 'none'", "frame-ancestors 'none'",
        "img-src * data: blob:", "media-src * data: blob:", "frame-src https://www.youtube-nocookie.com;"})
    EXPECT_NE(csp.find(part), std::string::npos) << part;
  // No script from text, and no frame from anywhere else.
  EXPECT_EQ(csp.find("unsafe-eval"), std::string::npos) << csp;
  EXPECT_EQ(csp.find("frame-src http:"), std::string::npos) << csp;

  auto source = std::make_shared<ScriptedSource>();
  source->pieces = {b("<script>alert(1)</script>")};
  auto body = exchange(get(server->publish(source, "text/html").substr(server->origin().size())));
  EXPECT_NE(body.head.find("Content-Security-Policy: sandbox;"), std::string::npos) << body.head;
  EXPECT_NE(body.head.find("X-Content-Type-Options: nosniff"), std::string::npos);

  auto refused = exchange("GET / HTTP/1.1\r\nHost: evil.example\r\nConnection: close\r\n\r\n");
  EXPECT_NE(refused.head.find("X-Content-Type-Options: nosniff"), std::string::npos);
}

TEST_F(ServerFixture, ABodyStreamsOnceFromItsOneTimeAddress) {
  for (bool from_worker : {true, false}) {
    auto source = std::make_shared<ScriptedSource>();
    source->from_worker = from_worker;
    source->pieces = {b("first "), b("second "), b("third")};
    std::string address = server->publish(source, "application/json");
    ASSERT_TRUE(address.starts_with(server->origin() + "/__zib_body/"));
    std::string path = address.substr(server->origin().size());
    EXPECT_EQ(exchange(get(path, "HEAD")).status, 200);  // looking does not use it up
    auto r = exchange(get(path));
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.head.find("Content-Type: application/json"), std::string::npos);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.body, "first second third");
    EXPECT_FALSE(source->cancelled);
    EXPECT_EQ(exchange(get(path)).status, 410);  // once only
  }
  EXPECT_EQ(exchange(get("/__zib_body/guess")).status, 410);
  auto other = server->publish(std::make_shared<ScriptedSource>(), "");
  EXPECT_NE(other, server->publish(std::make_shared<ScriptedSource>(), ""));
}

TEST_F(ServerFixture, AFailingBodyNeverLooksComplete) {
  auto early = std::make_shared<ScriptedSource>();
  early->pieces = {Err(std::string("connection reset"))};
  auto r = exchange(get(server->publish(early, "").substr(server->origin().size())));
  EXPECT_EQ(r.status, 502);
  EXPECT_EQ(r.body, "connection reset");

  auto late = std::make_shared<ScriptedSource>();
  late->pieces = {b("part"), Err(std::string("connection reset"))};
  auto broken = exchange(get(server->publish(late, "").substr(server->origin().size())));
  EXPECT_EQ(broken.status, 200);
  EXPECT_EQ(broken.body, "part");
  EXPECT_FALSE(broken.complete) << broken.head;
}

TEST_F(ServerFixture, ThePageGoingAwayCancelsTheSource) {
  auto source = std::make_shared<ScriptedSource>();
  for (int i = 0; i < 2000; ++i) source->pieces.push_back(Bytes(4096, 'x'));
  std::string path = server->publish(source, "").substr(server->origin().size());
  exchange(get(path), 20000);  // reads a little, then hangs up
  for (int i = 0; i < 2000 && !source->cancelled; ++i) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(source->cancelled);
  EXPECT_LT(source->asked, 2000);
}

TEST_F(ServerFixture, AddressesNobodyFetchesExpire) {
  server->set_route_lifetime(std::chrono::milliseconds(0));
  auto source = std::make_shared<ScriptedSource>();
  std::string path = server->publish(source, "").substr(server->origin().size());
  EXPECT_EQ(exchange(get(path)).status, 410);
  EXPECT_TRUE(source->cancelled);
  EXPECT_EQ(server->open_routes(), 0u);
}

struct RecordingSink final : BodySink {
  std::string received;
  Status answer;
  bool from_worker = true;
  std::atomic<bool> cancelled{false};
  void receive(Bytes bytes, std::function<void(Status)> done) override {
    received.assign(bytes.begin(), bytes.end());
    if (from_worker) std::thread([done, a = answer] { done(a); }).detach();
    else done(answer);
  }
  void cancel() override { cancelled = true; }
};

TEST_F(ServerFixture, AnUploadReachesItsSinkOnceAndOnlyByPost) {
  auto post = [&](const std::string& path, const std::string& body) {
    return exchange("POST " + path + " HTTP/1.1\r\nHost: " + host() +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  };
  for (bool from_worker : {true, false}) {
    auto sink = std::make_shared<RecordingSink>();
    sink->from_worker = from_worker;
    std::string address = server->accept(sink, 1000);
    ASSERT_TRUE(address.starts_with(server->origin() + "/__zib_upload/"));
    std::string path = address.substr(server->origin().size());
    auto refused = exchange(get(path));
    EXPECT_EQ(refused.status, 405);
    EXPECT_NE(refused.head.find("Allow: POST"), std::string::npos);
    EXPECT_EQ(post(path, "{\"a\":1}").status, 204);
    EXPECT_EQ(sink->received, "{\"a\":1}");
    EXPECT_EQ(post(path, "again").status, 410);  // once only
  }
  EXPECT_EQ(post("/__zib_upload/guess", "x").status, 410);

  // The page's fault is 400; no memory for the body is the program's, 500.
  for (const auto& [error, status] :
       std::vector<std::pair<std::string, int>>{{"not valid UTF-8", 400}, {kBodyOutOfMemory, 500}}) {
    auto failing = std::make_shared<RecordingSink>();
    failing->answer = Err(error);
    auto r = post(server->accept(failing, 1000).substr(server->origin().size()), "x");
    EXPECT_EQ(r.status, status) << error;
    EXPECT_EQ(r.body, error);
  }

  auto small = std::make_shared<RecordingSink>();
  EXPECT_EQ(post(server->accept(small, 4).substr(server->origin().size()), "too long").status, 413);
  EXPECT_TRUE(small->cancelled);
  EXPECT_TRUE(small->received.empty());

  server->set_route_lifetime(std::chrono::milliseconds(0));
  auto unused = std::make_shared<RecordingSink>();
  EXPECT_EQ(post(server->accept(unused, 10).substr(server->origin().size()), "late").status, 410);
  EXPECT_TRUE(unused->cancelled);
  EXPECT_EQ(server->open_routes(), 0u);
}

long resident_kib() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
  std::fclose(f);
  return kib;
}

// A large body sent after `head` as fast as the server takes it; what came back, and how much
// of the body went out before the server ended the exchange.
struct Flood {
  Reply reply;
  std::size_t sent = 0;
};
Flood flood(unsigned port, const std::string& head, std::size_t total, bool chunked) {
  Flood out;
  int fd = connect_to(port);
  if (fd < 0) return out;
  ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  const std::string piece(1 << 20, 'x');
  const std::string chunk_head = [&] {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    return std::string(size);
  }();
  while (out.sent < total) {
    std::string data = chunked ? chunk_head + piece + "\r\n" : piece;
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < static_cast<ssize_t>(data.size())) break;
    out.sent += piece.size();
  }
  if (chunked && out.sent >= total) ::send(fd, "0\r\n\r\n", 5, MSG_NOSIGNAL);
  std::string raw;
  char buf[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    raw.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  out.reply = parse(raw);
  return out;
}

// Host, method, path, token and size are judged from the head: a refused body is never kept.
TEST_F(ServerFixture, RefusesFromTheHeadBeforeAnyBodyIsKept) {
  constexpr std::size_t kGiB = std::size_t{1} << 30;
  auto sink = std::make_shared<RecordingSink>();
  const std::string upload = server->accept(sink, 4096).substr(server->origin().size());
  constexpr std::size_t k64MiB = std::size_t{64} << 20;  // enough to show a body is not kept
  struct Case {
    std::string name;
    std::string head;
    std::size_t size;
    int status;
  };
  auto length = [](std::size_t size) { return "Content-Length: " + std::to_string(size) + "\r\n\r\n"; };
  const std::vector<Case> cases{
      {"wrong Host", "POST " + upload + " HTTP/1.1\r\nHost: evil.example\r\n" + length(kGiB), kGiB, 403},
      {"page path with a body", "GET / HTTP/1.1\r\nHost: " + host() + "\r\n" + length(k64MiB), k64MiB, 413},
      {"unknown upload", "POST /__zib_upload/guess HTTP/1.1\r\nHost: " + host() + "\r\n" + length(k64MiB), k64MiB, 410},
      {"upload larger than its cap", "POST " + upload + " HTTP/1.1\r\nHost: " + host() + "\r\n" + length(k64MiB),
       k64MiB, 413},
  };
  for (const auto& c : cases) {
    const long before = resident_kib();
    auto result = std::async(std::launch::async, [&] { return flood(server->port(), c.head, c.size, false); });
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      g_main_context_iteration(nullptr, FALSE);
    Flood f = result.get();
    EXPECT_LT(resident_kib() - before, 16 * 1024) << c.name;
    // Refused at once: the answer, or a reset long before the body is through.
    if (f.reply.status) {
      EXPECT_EQ(f.reply.status, c.status) << c.name;
    } else {
      EXPECT_LT(f.sent, c.size) << c.name;
    }
  }
  EXPECT_TRUE(sink->cancelled);  // the too-large upload used its address up
  EXPECT_TRUE(sink->received.empty());
}

TEST_F(ServerFixture, AChunkedUploadStopsAtItsCap) {
  auto sink = std::make_shared<RecordingSink>();
  const std::string upload = server->accept(sink, 4096).substr(server->origin().size());
  const long before = resident_kib();
  auto result = std::async(std::launch::async, [&] {
    return flood(server->port(),
                 "POST " + upload + " HTTP/1.1\r\nHost: " + host() + "\r\nTransfer-Encoding: chunked\r\n\r\n",
                 std::size_t{64} << 20, true);
  });
  while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    g_main_context_iteration(nullptr, FALSE);
  Flood f = result.get();
  EXPECT_LT(resident_kib() - before, 16 * 1024);
  if (f.reply.status) {
    EXPECT_EQ(f.reply.status, 413);
  }
  EXPECT_TRUE(sink->received.empty());
}

// A client asking first whether to send its body hears a refusal, never "100 Continue".
TEST_F(ServerFixture, UnknownTokensNeverHearContinue) {
  auto small = std::make_shared<RecordingSink>();
  const std::string small_path = server->accept(small, 4).substr(server->origin().size());
  for (const std::string& path : {std::string("/__zib_upload/guess"), small_path}) {
    Reply r = exchange("POST " + path + " HTTP/1.1\r\nHost: " + host() +
                       "\r\nContent-Length: 100\r\nExpect: 100-continue\r\nConnection: close\r\n\r\n");
    EXPECT_NE(r.status, 100) << path;
    EXPECT_EQ(r.status, path == small_path ? 413 : 410) << path;
  }
}

// Lowers this process's descriptor limit for one test.
struct DescriptorLimit {
  rlimit saved{};
  explicit DescriptorLimit(rlim_t soft) {
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit lower = saved;
    lower.rlim_cur = std::min(soft, saved.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &lower);
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved); }
};

// Connections that send nothing, opened without waiting for the server to take them.
std::vector<int> idle_connections(unsigned port, std::size_t count) {
  std::vector<int> fds;
  for (std::size_t i = 0; i < count; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) break;  // out of descriptors ourselves: enough
    socklen_t length = 0;
    sockaddr_storage addr = loopback(AF_INET, port, length);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), length);
    fds.push_back(fd);
  }
  return fds;
}

bool closed_by_peer(int fd) {
  char c;
  return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

TEST_F(ServerFixture, KeepsServingAfterRunningOutOfDescriptors) {
  std::vector<int> fds;
  {
    DescriptorLimit limit(1024);  // 1,100 idle connections leave the server none to accept with
    fds = idle_connections(server->port(), 1100);
    spin(2000);
    for (int fd : fds) ::close(fd);
  }
  spin(200);
  EXPECT_GT(fds.size(), 500u);
  auto page = exchange(get("/"));
  EXPECT_EQ(page.status, 200);
}

TEST_F(ServerFixture, ClosesIdleConnectionsAndKeepsToItsCap) {
  server = std::make_unique<PageServer>(protocols, queue);
  server->set_connection_limits(4, std::chrono::milliseconds(300));
  ASSERT_TRUE(server->start());
  auto fds = idle_connections(server->port(), 6);
  std::string half = "GET / HTTP/1.1\r\nHost: " + host();  // a head that never ends
  ::send(fds.back(), half.data(), half.size(), MSG_NOSIGNAL);
  for (int i = 0; i < 20; ++i) spin(), std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_LE(server->open_connections(), 4u);
  EXPECT_TRUE(closed_by_peer(fds[0])) << "the longest idle makes room";
  EXPECT_EQ(exchange(get("/")).status, 200) << "a new connection is served at the cap";

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline && server->open_connections() > 0)
    spin(), std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(server->open_connections(), 0u);
  EXPECT_TRUE(closed_by_peer(fds.back())) << "half a head does not hold a connection";
  for (int fd : fds) ::close(fd);
}

// Whether the server ended a connection: its answer read, then the end (or a reset).
bool ended_by_server(int fd) {
  char buf[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) continue;
    return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
  }
}

// More refused heads than there are slots, each followed by a chunked body that never ends:
// every one is answered and closed at once, and the page's next request is served.
TEST_F(ServerFixture, RefusedHeadsWithEndlessBodiesHoldNoSlot) {
  constexpr std::size_t kAttackers = 300;  // the server keeps 256
  const std::string chunk = "1000\r\n" + std::string(4096, 'a') + "\r\n";
  const std::vector<std::string> heads{
      "POST / HTTP/1.1\r\nHost: evil.example\r\nTransfer-Encoding: chunked\r\n\r\n",
      "POST / HTTP/1.1\r\nHost: " + host() + "\r\nTransfer-Encoding: chunked\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: " + host() + "\r\nTransfer-Encoding: chunked\r\n\r\n",
      "POST /__zib_upload/guess HTTP/1.1\r\nHost: " + host() + "\r\nTransfer-Encoding: chunked\r\n\r\n",
  };
  auto opened = std::async(std::launch::async, [&] {
    std::vector<int> fds;
    for (std::size_t i = 0; i < kAttackers; ++i) {
      int fd = connect_to(server->port());
      if (fd < 0) continue;
      std::string start = heads[i % heads.size()] + chunk;
      ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
      fds.push_back(fd);
    }
    return fds;
  });
  while (opened.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) spin(1);
  std::vector<int> fds = opened.get();
  ASSERT_EQ(fds.size(), kAttackers);
  // A bound on the wait, generous for a busy machine.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::size_t ended = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    spin(10);
    ended = static_cast<std::size_t>(std::count_if(fds.begin(), fds.end(), ended_by_server));
    if (ended == fds.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(ended, fds.size()) << "refused requests still hold their connections";

  // The attackers keep their sockets open; a new GET is answered within a second.
  auto page = std::async(std::launch::async, [&] { return raw_exchange(server->port(), get("/")); });
  auto within = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (page.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < within)
    spin(1);
  bool in_time = page.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
  while (page.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) spin(1);
  EXPECT_TRUE(in_time);
  EXPECT_EQ(parse(page.get()).status, 200);
  for (int fd : fds) ::close(fd);
}

// An upload whose body stops coming loses its connection after the idle time.
TEST_F(ServerFixture, AStalledUploadBodyIsClosed) {
  server = std::make_unique<PageServer>(protocols, queue);
  server->set_connection_limits(4, std::chrono::milliseconds(300));
  ASSERT_TRUE(server->start());
  auto sink = std::make_shared<RecordingSink>();
  const std::string upload = server->accept(sink, 4096).substr(server->origin().size());
  auto fds = idle_connections(server->port(), 1);
  ASSERT_EQ(fds.size(), 1u);
  const std::string head =
      "POST " + upload + " HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: 100\r\n\r\nten bytes.";
  for (int i = 0; i < 100 && ::send(fds[0], head.data(), head.size(), MSG_NOSIGNAL) < 0; ++i)
    spin(), std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the connect is still on its way
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline && !ended_by_server(fds[0]))
    spin(), std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(ended_by_server(fds[0]));
  EXPECT_TRUE(sink->received.empty());
  ::close(fds[0]);
}

}  // namespace
}  // namespace zib::webview
