// A seeded random driver for the two places outside input reaches first: the command channel's
// message parser and the page server's request handling. Built with AddressSanitizer; a
// crash, a sanitizer report or a leak at exit fails the run, and so does a channel or server
// that no longer answers a well-formed request at the end.
// Usage: fuzz_input [--seconds N] [--seed S]
#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/app.h"
#include "platform/core/body_routes.h"
#include "webview/core/protocol.h"
#include "webview/gtk/glib_main_queue.h"
#include "webview/server/page_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using zib::Json;

// The builder, the generated messages and the closing request of fuzz_channel must all use this
// same key.
constexpr const char* kKey = "0123456789abcdefghij";

// Every choice comes from one engine, so a seed fixes the sequence of draws. Adding, removing or
// reordering a draw changes everything generated after it for the same seed.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  // Gives 0 to n - 1. Zero is handled apart because n - 1 would wrap around to the largest size;
  // no number is drawn then.
  std::size_t below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
  }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
  // The list must not be empty, as below(0) gives 0 and would index past its end. The result
  // refers into the list, which has to outlive it.
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }
  // The length runs from 0 to max inclusive, and the content may hold NUL and invalid UTF-8.
  std::string bytes(std::size_t max) {
    std::string out(below(max + 1), '\0');
    for (auto& c : out) c = static_cast<char>(below(256));
    return out;
  }
  std::uint64_t number() { return engine_(); }

 private:
  std::mt19937_64 engine_;
};

// Byte-level damage to a well-formed text: flips, cuts, insertions, repeats.
void mutate(Random& r, std::string& text) {
  for (std::size_t n = 1 + r.below(4); n > 0; --n) {
    if (text.empty()) text = r.bytes(8);
    std::size_t at = r.below(text.size());
    // Counts that reach past the end are cut short by erase and substr. The repeat case inserts a
    // slice in front of itself: "abcdef" at position 2 with length 3 becomes "abcdecdef".
    switch (r.below(6)) {
      case 0: text[at] = static_cast<char>(r.below(256)); break;
      case 1: text.resize(at); break;
      case 2: text.insert(at, r.bytes(16)); break;
      case 3: text.erase(at, r.below(16)); break;
      case 4: text.insert(at, text.substr(at, r.below(64))); break;
      default: text.insert(at, r.chance(50) ? "\xC3\x28" : "\xED\xA0\x80"); break;  // invalid UTF-8
    }
  }
}

Json random_json(Random& r, int depth) {
  // Cases 6 and 7 are the containers, so below depth 4 only scalars remain and the recursion ends.
  // A caller that starts at 3 gets at most two levels of containers, at depths 3 and 4.
  switch (r.below(depth > 4 ? 6 : 8)) {
    case 0: return nullptr;
    case 1: return r.chance(50);
    // The random bits read as signed, so about half come out negative; the next case keeps them
    // unsigned and also reaches values above INT64_MAX.
    case 2: return static_cast<std::int64_t>(r.number());
    case 3: return r.number();
    case 4: return static_cast<double>(r.number()) / 7.0;
    case 5: {
      std::string s = r.bytes(12);
      // Folds each byte into printable ASCII, 0x20 to 0x7E: 0xFF is 255, 255 % 95 is 65, and 32 +
      // 65 gives 'a'. The unsigned cast keeps the remainder from being negative.
      for (auto& c : s) c = static_cast<char>(0x20 + static_cast<unsigned char>(c) % 0x5F);
      return s;
    }
    case 6: {
      Json a = Json::array();
      for (std::size_t i = r.below(5); i > 0; --i) a.push_back(random_json(r, depth + 1));
      return a;
    }
    default: {
      Json o = Json::object();
      static const std::vector<std::string> keys = {"event", "handler", "target",  "kind", "label",   "payload", "rid",
                                                    "key",   "value",   "eventId", "n",    "__bytes", "path"};
      // A key drawn twice overwrites its earlier value, so the object may hold fewer members than
      // were drawn.
      for (std::size_t i = r.below(5); i > 0; --i) o[r.pick(keys)] = random_json(r, depth + 1);
      return o;
    }
  }
}

// A page message: mostly well framed, with a known command and arguments of any shape.
std::string page_message(Random& r) {
  static const std::vector<std::string> commands = {"plugin:event|listen",
                                                    "plugin:event|unlisten",
                                                    "plugin:event|emit",
                                                    "plugin:event|emit_to",
                                                    "plugin:resources|close",
                                                    "plugin:app|version",
                                                    "plugin:window|set_fullscreen",
                                                    "plugin:window|is_fullscreen",
                                                    "plugin:nope|x",
                                                    "plugin:",
                                                    "typed",
                                                    "nothing",
                                                    ""};
  Json m = Json::object();
  // Each field goes wrong independently of the others, so a message often has a single bad field
  // among good ones. Starting at depth 3 keeps these replacements small.
  m["key"] = r.chance(95) ? Json(kKey) : random_json(r, 3);
  m["cmd"] = r.chance(95) ? Json(r.pick(commands)) : random_json(r, 3);
  m["callback"] = r.chance(90) ? Json(r.below(1000)) : random_json(r, 3);
  m["error"] = r.chance(90) ? Json(r.below(1000)) : random_json(r, 3);
  Json payload = random_json(r, 0);
  // Purely random payloads would seldom have these three members together, so a share of the
  // messages gets them on purpose.
  if (r.chance(30)) {
    payload = Json::object();
    payload["event"] = r.chance(50) ? Json("some-event") : random_json(r, 2);
    payload["handler"] = r.chance(70) ? Json(r.below(100)) : random_json(r, 2);
    payload["target"] = r.chance(50) ? Json{{"kind", r.chance(50) ? Json("AnyLabel") : random_json(r, 3)},
                                            {"label", r.chance(50) ? Json("main") : random_json(r, 3)}}
                                     : random_json(r, 2);
  }
  // Comes after the event form and replaces whichever payload was chosen before.
  if (r.chance(10)) payload = Json{{"__bytes", r.chance(50) ? Json("AAEC") : random_json(r, 2)}};
  m["payload"] = payload;
  std::string text = m.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (r.chance(5)) {
    // Deep nesting where the arguments go.
    std::size_t depth = 1 + r.below(200000);
    std::string deep(depth, '[');
    deep.append(depth, ']');
    auto at = text.find("\"payload\":");
    // The value starts 10 characters after the match, and the count stops short of the closing
    // brace. In {"payload":null}, 16 characters long, the match is at 1, so 4 characters from 11
    // are replaced: the null.
    if (at != std::string::npos) text.replace(at + 10, text.size() - at - 11, deep);
  }
  // Damage comes last, on the finished text, so it can also hit the framing and the deep nesting.
  if (r.chance(40)) mutate(r, text);
  return text;
}

// Keeps a count and the latest script, which is enough for fuzz_channel to see whether its closing
// request was answered once and with the right content.
class CountingSink final : public zib::PageSink {
 public:
  void evaluate(const std::string&, const std::string& script) override {
    ++calls;
    last = script;
  }
  std::atomic<long> calls{0};
  std::string last;
};

class AllowAll final : public zib::Acl {
 public:
  // Returns a present but empty scope list whatever the arguments are, so the outcome never
  // depends on which window or command is asked about.
  std::optional<std::vector<zib::Scope>> admit(std::string_view, std::string_view) const override {
    return std::vector<zib::Scope>{};
  }
};

// Feeds messages on the calling thread until the deadline, then judges the channel by one
// well-formed request. Runs is the caller's counter and also times the page_gone calls.
bool fuzz_channel(Random& r, Clock::time_point until, long& runs) {
  zib::AppBuilder builder(kKey);
  builder.command_handler([](zib::App&, zib::Invocation& inv) {
    if (inv.command != "typed") return false;
    // A handler that reads its arguments without checking them first: its throws are answered.
    inv.resolver.resolve(inv.args.json().at("n").get<std::string>());
    return true;
  });
  auto app = builder.build(zib::AppInfo{"ZibTV", "fuzz", "app.zibtv.fuzz"}, std::make_shared<AllowAll>());
  auto sink = std::make_shared<CountingSink>();
  app->set_page_sink(sink);
  while (Clock::now() < until) {
    app->handle_page_message(r.chance(95) ? "main" : "other", page_message(r));
    if (++runs % 5000 == 0) app->page_gone("main");  // listeners do not pile up
  }
  // Taken after the fuzzing so that earlier answers do not count. The closing request must cause
  // exactly one evaluate call before handle_page_message returns, and the script must contain the
  // version "fuzz" given to AppInfo above.
  long before = sink->calls;
  Json ok{{"key", kKey}, {"cmd", "plugin:app|version"}, {"callback", 1}, {"error", 2}, {"payload", Json::object()}};
  app->handle_page_message("main", ok.dump());
  return sink->calls == before + 1 && sink->last.find("\"fuzz\"") != std::string::npos;
}

// One request to the server and whatever comes back within a short wait.
std::string exchange(unsigned port, const std::string& request, bool read_answer) {
  // A failed socket or connect yields the same empty string as a server that says nothing, so the
  // final check fails in either case.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  // MSG_NOSIGNAL matters because the server may already have closed the connection: the send then
  // fails instead of ending the process with SIGPIPE.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // Without reading, the socket is closed right after the send, which exercises a client that
    // leaves early. When reading, the write side is shut first so the server sees the end of the
    // input even if the request promised more.
    if (read_answer) {
      ::shutdown(fd, SHUT_WR);
      char buf[4096];
      for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The 300 ms limit applies to each wait and not to the whole answer; a timeout or an error
        // ends the reading with what has arrived.
        if (::poll(&p, 1, 300) <= 0) break;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        answer.append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  ::close(fd);
  return answer;
}

std::string page_request(Random& r, const std::string& host, const std::vector<std::string>& tokens) {
  static const std::vector<std::string> methods = {"GET", "HEAD", "POST", "PUT", "OPTIONS", "get", "G\x01T", ""};
  static const std::vector<std::string> versions = {"HTTP/1.1", "HTTP/1.0", "HTTP/2", "HTTP/1.1x", ""};
  std::vector<std::string> paths = {
      "/",   "/index.html", "/missing",    "/__zib_body/", "/__zib_upload/", "/%00", "/..%2f..%2fetc/passwd",
      "//x", "*",           "http://evil/"};
  // The live routes join the fixed paths, so requests also reach the published source and the
  // accepting sink.
  for (const auto& t : tokens) paths.push_back(t);
  std::string req =
      r.pick(methods) + " " + r.pick(paths) + (r.chance(20) ? r.bytes(8) : "") + " " + r.pick(versions) + "\r\n";
  if (r.chance(85)) req += "Host: " + (r.chance(85) ? host : r.bytes(12)) + "\r\n";
  // Drawn separately from the line above: before any mutation, about 8.5% of requests have both
  // Host lines and about 13.5% have neither.
  if (r.chance(10)) req += "Host: " + host + "\r\n";
  std::string body = r.chance(50) ? r.bytes(256) : std::string();
  if (r.chance(30)) {
    // Includes zero, a negative number, 2^64 (one more than 64 bits hold), a large length the body
    // does not reach, a word and a list.
    static const std::vector<std::string> lengths = {"0", "-1", "18446744073709551616", "1073741824", "abc", "5, 6"};
    req += "Content-Length: " + (r.chance(50) ? std::to_string(body.size()) : r.pick(lengths)) + "\r\n";
  }
  // May follow a Content-Length line. That length was taken from the body replaced here, so the
  // two framings can disagree; one time in five the final zero chunk is left out as well.
  if (r.chance(15)) {
    req += "Transfer-Encoding: chunked\r\n";
    std::string chunked;
    for (std::size_t i = r.below(4); i > 0; --i) {
      std::string piece = r.bytes(64);
      chunked += (r.chance(90) ? std::to_string(piece.size()) : r.bytes(4)) + "\r\n" + piece + "\r\n";
    }
    body = chunked + (r.chance(80) ? "0\r\n\r\n" : "");
  }
  if (r.chance(10)) req += "Expect: 100-continue\r\n";
  if (r.chance(5)) req += "X-Long: " + std::string(r.below(100000), 'a') + "\r\n";
  // Names and values are raw bytes, so they can contain colons, NUL or line breaks that split a
  // header.
  for (std::size_t i = r.below(3); i > 0; --i) req += r.bytes(10) + ": " + r.bytes(10) + "\r\n";
  if (r.chance(90)) req += "Connection: close\r\n";
  req += "\r\n" + body;
  if (r.chance(30)) mutate(r, req);
  return req;
}

// The first call delivers 100 bytes and later calls an empty block, always from within next. The
// member counts calls, not bytes.
struct NullSource final : zib::BodySource {
  void next(std::function<void(zib::Result<zib::Bytes>)> deliver) override {
    deliver(zib::Bytes(sent_++ ? 0 : 100, 'x'));
  }
  int sent_ = 0;
};

// Drops the bytes and reports completion at once, so it never holds the sender back.
struct NullSink final : zib::BodySink {
  void receive(zib::Bytes, std::function<void(zib::Status)> done) override { done({}); }
};

// Runs two threads: this one turns the GLib main loop that serves the queue, and the client thread
// sends blocking requests. They cannot be one thread, since a client waiting for an answer would
// stop the loop.
bool fuzz_page_server(Random& r, Clock::time_point until, long& runs) {
  auto queue = zib::webview::make_glib_main_queue();
  zib::webview::ProtocolTable protocols{"main", "http"};
  auto added =
      protocols.add("zibtv", [](const std::string&, zib::webview::HttpRequest, zib::webview::Responder responder) {
        responder.respond({200, {{"Content-Type", "text/plain"}}, zib::Bytes{'o', 'k'}});
      });
  if (!added) return false;
  zib::webview::PageServer server(protocols, queue);
  if (!server.start()) return false;
  const std::string host = "zibtv.localhost:" + std::to_string(server.port());
  // Length of the scheme, host and port part, cut from the published addresses to leave the path
  // for the request line.
  const std::size_t origin = server.origin().size();

  std::atomic<bool> client_done{false};
  std::vector<std::string> tokens;
  std::promise<bool> last;
  auto result = last.get_future();
  // Captures this function's locals by reference, so the thread must be joined before they go out
  // of scope.
  auto run_client = [&](std::uint64_t seed) {
    // The client has its own generator because the engine is not made for use by two threads; its
    // seed still comes from the main one.
    Random cr(seed);
    while (Clock::now() < until) {
      std::vector<std::string> now;
      {
        // Routes are made through the main queue while the client blocks on the future. It would
        // wait forever if the loop below stopped turning before client_done is set.
        std::promise<std::vector<std::string>> made;
        queue->post([&] {
          std::vector<std::string> t;
          t.push_back(server.publish(std::make_shared<NullSource>(), "text/plain").substr(origin));
          t.push_back(server.accept(std::make_shared<NullSink>(), 512).substr(origin));
          made.set_value(std::move(t));
        });
        now = made.get_future().get();
      }
      // Up to 20 requests share one pair of routes, so the same address can be asked for
      // repeatedly, also after its source has run dry.
      for (int i = 0; i < 20 && Clock::now() < until; ++i) {
        (void)exchange(server.port(), page_request(cr, host, now), cr.chance(70));
        ++runs;
      }
    }
    // Sent after the deadline but still from the client thread, while the main loop is turning to
    // serve it. The rfind at position 0 tests only the start of the answer.
    auto answer = exchange(server.port(), "GET / HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n", true);
    last.set_value(answer.rfind("HTTP/1.1 200", 0) == 0);
    // Set after the promise, so the result is ready once the loop below ends.
    client_done = true;
  };
  std::thread client(run_client, r.number());
  // FALSE keeps an iteration from blocking, so the flag is noticed even when no event arrives; the
  // short sleep avoids a busy loop.
  while (!client_done)
    g_main_context_iteration(nullptr, FALSE), std::this_thread::sleep_for(std::chrono::microseconds(100));
  client.join();
  // Only after the join, when no client can ask for a route. The non-blocking turns that follow
  // give work still queued a chance to run before the server is destroyed.
  server.drop_routes();
  for (int i = 0; i < 100; ++i) g_main_context_iteration(nullptr, FALSE);
  return result.get();
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 20;
  std::uint64_t seed = 26;
  // Options are read in pairs. With "--seed 7 --seconds" the last word has no value and is
  // ignored, and unknown pairs are skipped.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    else if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
  }
  Random r(seed);
  auto half = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds / 2));
  long messages = 0, requests = 0;
  // Each half takes its deadline when it starts. Both draw from the same generator, so the client
  // seed of the second also depends on how many messages the first got through in its time.
  bool channel_ok = fuzz_channel(r, Clock::now() + half, messages);
  bool server_ok = fuzz_page_server(r, Clock::now() + half, requests);
  std::printf("seed %llu: %ld page messages (channel %s), %ld page requests (server %s)\n",
              static_cast<unsigned long long>(seed), messages, channel_ok ? "answers" : "FAILED", requests,
              server_ok ? "answers" : "FAILED");
  std::fflush(stdout);  // before the leak check at exit
  return channel_ok && server_ok ? 0 : 1;
}
