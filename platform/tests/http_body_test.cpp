/*
 * Checks how a response body travels from a local HTTP server to its reader, by two routes:
 * fetch_read_body calls over the bridge, and a published BodySource pulled piece by piece. The
 * server handlers hold back or repeat chunks so that the tests can look at a transfer while it is
 * still running. Cancelling is tried from both routes and must reach the server as a closed
 * connection. A resource id stands for the transfer throughout, and it stops being valid once the
 * body is read to its end or cancelled.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>

#include "platform/core/body_routes.h"
#include "platform/tests/http_test_server.h"
#include "platform/tests/http_test_support.h"

namespace zib::testing {
namespace {

// Position i = 251k + r gives (7r + k) % 251: index 1 gives 7, index 251 gives 1 where a plain
// repeat would give 0. The sequence repeats after 251 * 251 = 63001 bytes, which is no multiple of
// the 64 KiB block, so a lost, doubled or swapped block shows up as wrong bytes.
std::uint8_t pattern_byte(std::size_t i) { return static_cast<std::uint8_t>((i * 7 + i / 251) % 251); }

// Frames data for chunked transfer, with the size in hex: "first" becomes "5\r\nfirst\r\n", and
// 12032 bytes start with "2f00". Empty data would produce "0\r\n\r\n", which ends the body.
std::string chunk(std::string_view data) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return std::string(size) + std::string(data) + "\r\n";
}

// A gate the test opens when the server may go on.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  void release() {
    std::lock_guard lock(m);
    open = true;
    cv.notify_all();
  }
  // Nothing notifies cv when the server stops, so the wait wakes every 50 ms to look at
  // stopping(). A false result means the gate stayed shut and the handler should leave without
  // writing more.
  bool wait(Connection& c) {
    std::unique_lock lock(m);
    while (!open && !c.stopping()) cv.wait_for(lock, std::chrono::milliseconds(50));
    return open;
  }
};

TEST(HttpBody, ArrivesChunkByChunkBeforeItEnds) {
  // Declared before the server, so it is destroyed after it and outlives the handler that refers
  // to it.
  Gate gate;
  TestHttpServer server([&](const SeenRequest&, Connection& c) {
    c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk("first"));
    if (!gate.wait(c)) return;
    c.write(chunk("second") + "0\r\n\r\n");
  });
  HttpApp h;
  auto answer = h.request({{"url", server.url("/live.ts")}});
  ASSERT_TRUE(answer.ok);
  Rid rid = h.rid_of(answer);
  auto first = h.call("fetch_read_body", {{"rid", rid}});
  ASSERT_TRUE(first.is_bytes);
  // A read ends in a flag byte after the data: 0 here, as more may follow. At the end of the body
  // the flag is 1.
  EXPECT_EQ(text(first.bytes), std::string("first") + '\0');  // while the server still holds the rest
  gate.release();
  // Only the part not yet read comes back: "first" was handed out by the earlier call.
  EXPECT_EQ(text(h.read_all(rid)), "second");
}

TEST(HttpBody, CancellingMidBodyStopsTheTransfer) {
  std::promise<bool> peer_gone;
  TestHttpServer server([&](const SeenRequest&, Connection& c) {
    c.write("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nTransfer-Encoding: chunked\r\n\r\n");
    std::string packet(188 * 64, 'G');
    while (c.write(chunk(packet))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // write also fails when the server itself shuts down. Only a failure while it is not stopping
    // counts as the client having closed the connection.
    peer_gone.set_value(!c.stopping());
  });
  for (const char* command : {"fetch_cancel_body", "fetch_cancel"}) {
    // A promise takes one value, so each command needs a new one, put in place before the request
    // that starts the handler.
    peer_gone = {};
    HttpApp h;
    auto answer = h.request({{"url", server.url("/live/1.ts")}});
    ASSERT_TRUE(answer.ok);
    Rid rid = h.rid_of(answer);
    auto first = h.call("fetch_read_body", {{"rid", rid}});
    ASSERT_TRUE(first.is_bytes);
    // A size of 1 would be the flag byte alone, without any data.
    EXPECT_GT(first.bytes.size(), 1u);
    EXPECT_TRUE(h.call(command, {{"rid", rid}}).ok);
    auto gone = peer_gone.get_future();
    ASSERT_EQ(gone.wait_for(std::chrono::seconds(20)), std::future_status::ready) << command;
    EXPECT_TRUE(gone.get()) << "the server saw the connection close";
    auto after = h.call("fetch_read_body", {{"rid", rid}});
    EXPECT_FALSE(after.ok);
    EXPECT_EQ(after.value, "resource id " + std::to_string(rid) + " is invalid");
  }
}

TEST(HttpBody, CancellingBeforeTheAnswerFailsTheWaitingSend) {
  TestHttpServer server([](const SeenRequest&, Connection& c) { c.peer_closed(20000); });
  HttpApp h;
  auto started = h.call("fetch", {{"clientConfig", {{"url", server.url("/slow")}}}});
  ASSERT_TRUE(started.ok);
  // Runs on its own thread because the send stays unanswered until the cancel: the handler writes
  // nothing back.
  auto send = std::async(std::launch::async, [&] { return h.call("fetch_send", {{"rid", started.value}}); });
  // Gives the other thread time to get its send under way, so that the cancel meets a waiting
  // call.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(h.call("fetch_cancel", {{"rid", started.value}}).ok);
  auto answer = send.get();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "Request cancelled");
}

TEST(HttpBody, AnUnreadBodyIsHeldBackNotBuffered) {
  // 128 MiB, sent as 2048 blocks of 64 KiB.
  constexpr std::size_t kTotal = 128u << 20;
  std::atomic<std::size_t> sent{0};
  TestHttpServer server([&](const SeenRequest&, Connection& c) {
    if (!c.write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kTotal) + "\r\n\r\n")) return;
    std::string block(64u << 10, '\0');
    for (std::size_t at = 0; at < kTotal; at += block.size()) {
      for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(pattern_byte(at + i));
      if (!c.write(block)) return;
      sent += block.size();
    }
  });
  HttpApp h;
  auto answer = h.request({{"url", server.url("/big")}});
  ASSERT_TRUE(answer.ok);
  // Long enough for the server to push as much as the client side will take while nobody reads.
  // After that its write blocks and sent stands still.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // Our buffer, libcurl's and the kernel's socket buffers: far below the whole body.
  EXPECT_LT(sent.load(), 48u << 20);

  std::string error;
  Bytes body = h.read_all(h.rid_of(answer), &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(body.size(), kTotal);
  std::size_t wrong = 0;
  // Mismatches are counted and checked once, as a check per byte could print millions of failures.
  for (std::size_t i = 0; i < body.size(); ++i) wrong += body[i] != pattern_byte(i);
  EXPECT_EQ(wrong, 0u) << "bytes lost, doubled or reordered across pauses";
}

// Stands in for the window layer's page server: keeps what the bridge publishes.
class FakeRoutes final : public BodyRoutes {
 public:
  std::string publish(std::shared_ptr<BodySource> source, std::string content_type) override {
    std::lock_guard lock(mutex_);
    sources_.push_back(std::move(source));
    types_.push_back(std::move(content_type));
    // The number is the size after the push, so address 1 belongs to source(0).
    return "http://zibtv.localhost:4567/__zib_body/" + std::to_string(sources_.size());
  }
  // Gives null for an index not yet published, while type throws for one.
  std::shared_ptr<BodySource> source(std::size_t i) {
    std::lock_guard lock(mutex_);
    return i < sources_.size() ? sources_[i] : nullptr;
  }
  std::string type(std::size_t i) {
    std::lock_guard lock(mutex_);
    return types_.at(i);
  }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return sources_.size();
  }

 private:
  // Guards both vectors together, so that one index names the same body in each.
  std::mutex mutex_;
  std::vector<std::shared_ptr<BodySource>> sources_;
  std::vector<std::string> types_;
};

// Call this before the request: an answer carries a bodyUrl only if routes are registered. The app
// gets the object as a BodyRoutes, and the caller keeps a pointer to the same object to look
// inside.
std::shared_ptr<FakeRoutes> register_routes(HttpApp& h) {
  auto routes = std::make_shared<FakeRoutes>();
  h.app().state().manage(std::shared_ptr<BodyRoutes>(routes));
  return routes;
}

// Pulls a published body the way the page server does, one piece after the other.
std::string pump(BodySource& source, std::string* error = nullptr, std::size_t stop_after = SIZE_MAX) {
  std::string out;
  for (;;) {
    std::promise<Result<Bytes>> piece;
    auto next = piece.get_future();
    source.next([&piece](Result<Bytes> p) { piece.set_value(std::move(p)); });
    if (next.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      if (error) *error = "never delivered";
      return out;
    }
    auto got = next.get();
    if (!got) {
      if (error) *error = got.error();
      return out;
    }
    if (got->empty()) return out;
    out.append(got->begin(), got->end());
    if (out.size() >= stop_after) return out;
  }
}

TEST(HttpBody, StreamsThroughThePageServerWhenOneIsRegistered) {
  Gate gate;
  TestHttpServer server([&](const SeenRequest& r, Connection& c) {
    if (r.target == "/nothing") {
      c.write("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
      return;
    }
    c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk("abc"));
    if (gate.wait(c)) c.write(chunk("def") + "0\r\n\r\n");
  });
  HttpApp h;
  auto routes = register_routes(h);
  auto answer = h.request({{"url", server.url("/list.json")}});
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.value.value("bodyUrl", ""), "http://zibtv.localhost:4567/__zib_body/1");
  // The server sent no Content-Type, so this is the type used in its absence.
  EXPECT_EQ(routes->type(0), "application/octet-stream");
  auto reader = std::async(std::launch::async, [&] {
    std::string error;
    auto body = pump(*routes->source(0), &error);
    // Joins body and error so that one comparison covers both: "abcdef|" means all the data and no
    // error.
    return body + "|" + error;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  gate.release();
  EXPECT_EQ(reader.get(), "abcdef|");
  // Read to its end: the handle is gone, as after the bridge's own last chunk.
  EXPECT_EQ(h.app().resources().get_any(h.rid_of(answer)), nullptr);

  auto none = h.request({{"url", server.url("/nothing")}});
  ASSERT_TRUE(none.ok);
  EXPECT_FALSE(none.value.contains("bodyUrl"));
  EXPECT_EQ(routes->count(), 1u);
}

TEST(HttpBody, AnAddressThePageLeftUnusedCannotStopABridgeRead) {
  Gate gate;
  TestHttpServer server([&](const SeenRequest&, Connection& c) {
    c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk("one"));
    if (gate.wait(c)) c.write(chunk("two") + "0\r\n\r\n");
  });
  HttpApp h;
  auto routes = register_routes(h);
  auto answer = h.request({{"url", server.url("/")}});
  ASSERT_TRUE(answer.ok);
  Rid rid = h.rid_of(answer);
  // This first bridge read settles which route owns the body. The published source then delivers
  // an error and no data, and its cancel leaves the transfer running.
  auto first = h.call("fetch_read_body", {{"rid", rid}});
  ASSERT_TRUE(first.is_bytes);
  EXPECT_EQ(text(first.bytes), std::string("one") + '\0');
  // The page server drops the address it was never asked for.
  std::string error;
  EXPECT_EQ(pump(*routes->source(0), &error), "");
  EXPECT_NE(error, "");
  routes->source(0)->cancel();
  gate.release();
  EXPECT_EQ(text(h.read_all(rid)), "two");
}

TEST(HttpBody, ThePageServerCancellingStopsTheTransfer) {
  std::promise<bool> peer_gone;
  TestHttpServer server([&](const SeenRequest&, Connection& c) {
    c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    std::string packet(4096, 'G');
    while (c.write(chunk(packet))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    peer_gone.set_value(!c.stopping());
  });
  HttpApp h;
  auto routes = register_routes(h);
  auto answer = h.request({{"url", server.url("/live.ts")}});
  ASSERT_TRUE(answer.ok);
  auto source = routes->source(0);
  ASSERT_TRUE(source);
  // The server sends 4096 bytes at a time, so 10000 takes at least three packets and shows a body
  // already flowing when the cancel comes.
  EXPECT_GE(pump(*source, nullptr, 10000).size(), 10000u);
  source->cancel();
  auto gone = peer_gone.get_future();
  ASSERT_EQ(gone.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(gone.get());
  std::string error;
  // A source pulled after its cancel must answer with an error. An empty piece would pass for a
  // complete body.
  pump(*source, &error);
  EXPECT_EQ(error, "Request cancelled");
  EXPECT_EQ(h.app().resources().get_any(h.rid_of(answer)), nullptr);
}

}  // namespace
}  // namespace zib::testing
