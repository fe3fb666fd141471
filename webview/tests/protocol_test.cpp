#include <gtest/gtest.h>

#include "webview/core/protocol.h"
#include "webview/core/reason_phrase.h"

namespace zib::webview {
namespace {

// Turns body bytes into a string so they compare directly with literals.
std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(ProtocolAddresses, MapBetweenTheWebViewAndTheProtocolForms) {
  EXPECT_EQ(protocol_filter("http", "zibtv"), "http://zibtv.*");
  EXPECT_EQ(protocol_address_to_request("http://zibtv.localhost/index.html", "http", "zibtv"),
            "zibtv://localhost/index.html");
  EXPECT_EQ(protocol_address_to_webview("zibtv://localhost:8123/a?b=zibtv://x", "http", "zibtv"),
            "http://zibtv.localhost:8123/a?b=http://zibtv.x");  // every occurrence
  EXPECT_EQ(protocol_address_to_webview("zibtv://localhost/", "https", "zibtv"), "https://zibtv.localhost/");
  // The split happens at the first "://"; the later one remains in the second half.
  auto split = split_uri_scheme("zibtv://localhost/x://y");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->first, "zibtv");
  EXPECT_EQ(split->second, "localhost/x://y");
  EXPECT_FALSE(split_uri_scheme("index.html"));
}

TEST(ProtocolRequest, ConvertsMethodAddressHeadersAndBody) {
  IncomingRequest in{"POST",
                     "http://zibtv.localhost:8123/fonts/a%2Db.woff2?x=1",
                     {{"Accept", "*/*"}, {"X-Tab", "a\tb"}},
                     Bytes{'h', 'i'}};
  auto r = build_protocol_request(in, "http", "zibtv");
  ASSERT_TRUE(r) << r.error().display();
  EXPECT_EQ(r->method, "POST");
  // Percent escapes survive unchanged: %2D is not decoded to a hyphen, either here or in path(),
  // which also drops the query.
  EXPECT_EQ(r->address, "zibtv://localhost:8123/fonts/a%2Db.woff2?x=1");
  EXPECT_EQ(r->version, "HTTP/1.1");
  EXPECT_EQ(r->headers, in.headers);
  EXPECT_EQ(text(r->body), "hi");
  EXPECT_EQ(r->path(), "/fonts/a%2Db.woff2");
}

TEST(ProtocolRequest, RefusesWhatCannotBeARequest) {
  struct Case {
    IncomingRequest in;
    const char* error;
  };
  const std::string base = "http://zibtv.localhost/";
  Case cases[] = {
      {{"GE T", base, {}, {}}, "invalid HTTP method"},
      {{"", base, {}, {}}, "invalid HTTP method"},
      {{"GET", base, {{"Bad Name", "v"}}, {}}, "invalid HTTP header name"},
      {{"GET", base, {{"X", "line\nfeed"}}, {}}, "failed to parse header value"},
      {{"GET", base, {{"X", std::string("nul\0", 4)}}, {}}, "failed to parse header value"},
      {{"GET", base, {{"X", "del\x7f"}}, {}}, "failed to parse header value"},
      {{"GET", "http://zibtv.localhost/a b", {}, {}}, "invalid uri character"},
      {{"GET", "http://zibtv./x", {}, {}}, "invalid uri character"},
  };
  for (const auto& c : cases) {
    auto r = build_protocol_request(c.in, "http", "zibtv");
    ASSERT_FALSE(r) << c.in.address;
    EXPECT_EQ(r.error().kind, HostErrorKind::HttpError);
    EXPECT_EQ(r.error().display(), c.error);
  }
  // The final true makes an otherwise valid request fail with an Io error instead of HttpError.
  IncomingRequest unreadable{"GET", base, {}, {}, true};
  EXPECT_EQ(build_protocol_request(unreadable, "http", "zibtv").error().kind, HostErrorKind::Io);
  // A value with bytes above 126 is a valid request header; it just cannot be sent back.
  EXPECT_TRUE(build_protocol_request({"GET", base, {{"X", "caf\xC3\xA9"}}, {}}, "http", "zibtv"));
}

TEST(ProtocolResponse, KeepsOnlySendableHeadersAndUsesStandardReasons) {
  HttpResponse r{299,
                 {{"Content-Type", "text/html"},
                  {"X-Bad", "caf\xC3\xA9"},
                  {"X-Nl", "a\r\nb"},
                  {"X-Ok", "a\tb"},
                  {"Bad Name", "x"}},
                 {}};
  // Headers that cannot be sent are dropped one by one without failing the response. Survivors
  // keep their order, so X-Ok moves from index 3 to index 1.
  auto wire = protocol_response(r);
  EXPECT_EQ(wire.status, 299);
  EXPECT_EQ(wire.reason, "OK");  // no standard phrase
  ASSERT_EQ(wire.headers.size(), 2u);
  EXPECT_EQ(wire.headers[0].name, "Content-Type");
  EXPECT_EQ(wire.headers[1].name, "X-Ok");
  EXPECT_TRUE(wire.body.empty());

  const std::pair<std::uint16_t, const char*> reasons[] = {
      {200, "OK"}, {404, "Not Found"}, {405, "Method Not Allowed"}, {418, "I'm a teapot"}, {503, "Service Unavailable"},
      {600, "OK"}, {0, "OK"}};
  for (auto [status, reason] : reasons) EXPECT_EQ(reason_phrase(status), reason) << status;
}

TEST(ProtocolTable, HandsRequestsToTheFirstMatchingProtocolOrAnswers400) {
  ProtocolTable table("main", "http");
  std::vector<std::string> seen;
  auto record = [&](std::string tag) {
    // The tag is captured by value because the outer parameter is gone once record returns; seen
    // outlives the table's use of the handlers and is shared by reference.
    return [&seen, tag](const std::string& id, HttpRequest req, Responder responder) {
      seen.push_back(tag + " " + id + " " + req.address);
      responder.respond({200, {}, {}});
    };
  };
  ASSERT_TRUE(table.add("a", record("a")));
  ASSERT_TRUE(table.add("a.b", record("a.b")));
  auto dup = table.add("a", record("again"));
  ASSERT_FALSE(dup);
  EXPECT_EQ(dup.error().display(), "Duplicate custom protocol 'a' registered on the WebViewBuilder");

  std::vector<WireResponse> sent;
  auto send = [&](WireResponse w) { sent.push_back(std::move(w)); };
  EXPECT_TRUE(table.dispatch({"GET", "http://a.b.localhost/x", {}, {}}, send));  // "a" comes first
  EXPECT_FALSE(table.dispatch({"GET", "http://other.localhost/x", {}, {}}, send));
  // True means a protocol claimed the address, not that its handler ran: the bad header is
  // answered with 400 directly, so seen gains no entry.
  EXPECT_TRUE(table.dispatch({"GET", "http://a.localhost/x", {{"X", "a\nb"}}, {}}, send));
  ASSERT_EQ(seen, (std::vector<std::string>{"a main a://b.localhost/x"}));
  // The unmatched address sent nothing, leaving the handler's 200 and then the 400.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].status, 400);
  EXPECT_EQ(sent[1].reason, "Bad Request");
  EXPECT_EQ(text(sent[1].body), "failed to parse header value");
}

TEST(Responder, AnswersOnceAndNeverLeavesARequestOpen) {
  std::vector<std::uint16_t> statuses;
  {
    Responder r([&](WireResponse w) { statuses.push_back(w.status); });
    // Copies share a single answer, so the 204 sent through one makes the later 200 a no-op, and
    // destroying both adds nothing.
    Responder copy = r;
    copy.respond({204, {}, {}});
    r.respond({200, {}, {}});
  }
  {
    // Going out of scope unanswered sends a 500.
    Responder dropped([&](WireResponse w) { statuses.push_back(w.status); });
  }
  EXPECT_EQ(statuses, (std::vector<std::uint16_t>{204, 500}));
}

}  // namespace
}  // namespace zib::webview
