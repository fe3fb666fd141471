// The page server for real: libsoup on a GLib loop, a plain socket client on another thread.
#include <arpa/inet.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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
  std::string body;  // de-chunked
  bool complete = false;  // a chunked body ended with its last chunk
};

std::string raw_exchange(unsigned port, const std::string& request, std::size_t stop_after = 0) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return {};
  }
  ::send(fd, request.data(), request.size(), 0);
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
  Reply exchange(const std::string& request, std::size_t stop_after = 0) {
    auto result = std::async(std::launch::async, [&] { return raw_exchange(server->port(), request, stop_after); });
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
    return exchange("POST " + path + " HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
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

  auto failing = std::make_shared<RecordingSink>();
  failing->answer = Err(std::string("not valid UTF-8"));
  auto r = post(server->accept(failing, 1000).substr(server->origin().size()), "x");
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.body, "not valid UTF-8");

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

}  // namespace
}  // namespace zib::webview
