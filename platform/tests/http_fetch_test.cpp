/*
 * Drives the fetch commands against local servers and compares both ends: the answer the page gets
 * and the request the server saw. The usual path is fetch, which checks the address and returns a
 * resource id, then fetch_send for status and headers, then body reads until the end. The first
 * group covers what passes through, refused addresses and misused ids; the second covers
 * redirects, where the scope is applied again at every hop. Refusals are compared by their full
 * text in most cases, so a change of wording fails here too.
 */
#include <gtest/gtest.h>

#include "platform/tests/http_test_server.h"
#include "platform/tests/http_test_support.h"

namespace zib::testing {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

TEST(HttpFetch, StatusHeadersAndFinalAddressPassThrough) {
  TestHttpServer server([](const SeenRequest&, Connection& c) {
    // 299 has no standard phrase, so the text must come from this status line. X-Latin carries the
    // single byte E9, which the page must receive as the character U+00E9; X-Name below makes the
    // same conversion in the other direction.
    c.respond("HTTP/1.1 299 Fine Indeed",
              {{"Content-Type", "application/json"}, {"X-Multi", "one"}, {"X-Multi", "two"}, {"X-Latin", "caf\xE9"}},
              R"({"ok":true})");
  });
  HttpApp h;
  auto answer =
      h.request({{"method", "POST"},
                 {"url", server.url("/api?x=1")},
                 {"headers", Json::array({Json::array({"X-Req", "yes"}), Json::array({"User-Agent", "ZibTV/0.1.0"}),
                                          Json::array({"X-Empty", ""}), Json::array({"X-Name", "caf\u00e9"})})},
                 {"data", Json::array({0, 1, 255, 10})},
                 {"connectTimeout", 15000}});
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  EXPECT_EQ(answer.value["status"], 299);
  EXPECT_EQ(answer.value["statusText"], "Fine Indeed");
  EXPECT_EQ(answer.value["url"], server.url("/api?x=1"));
  // Two lines of one name stay two values in the order sent, and are not joined into one.
  EXPECT_EQ(header_values(answer.value, "x-multi"), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(header_values(answer.value, "content-type"), (std::vector<std::string>{"application/json"}));
  EXPECT_EQ(header_values(answer.value, "x-latin"), (std::vector<std::string>{"caf\u00e9"}));
  EXPECT_FALSE(answer.value.contains("bodyUrl"));  // no page server registered
  EXPECT_EQ(text(h.read_all(h.rid_of(answer))), R"({"ok":true})");

  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "/api?x=1");
  EXPECT_EQ(seen[0].header("x-req"), "yes");
  EXPECT_EQ(seen[0].header("user-agent"), "ZibTV/0.1.0");
  // Counted, because header() gives an empty string for a missing header too and could not show
  // that the empty one was sent.
  EXPECT_EQ(seen[0].count("x-empty"), 1u);
  EXPECT_EQ(seen[0].header("x-name"), "caf\xE9");
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(seen[0].body, std::string("\x00\x01\xff\n", 4));
  // An Expect header would ask the server for an interim answer before the body is sent.
  EXPECT_EQ(seen[0].count("expect"), 0u);
  EXPECT_EQ(seen[0].count("content-type"), 0u);  // none given, none invented
}

TEST(HttpFetch, StatusTextFallsBackToTheStandardPhrase) {
  struct Case {
    const char* line;
    long status;
    const char* text;
  };
  // The server's own phrase wins, even an unusual one. With none sent, a known code gets its
  // standard phrase (404 gives "Not Found") and an unknown one such as 599 gives an empty text.
  const Case cases[] = {{"HTTP/1.1 201 Created", 201, "Created"},
                        {"HTTP/1.1 404", 404, "Not Found"},
                        {"HTTP/1.1 503 Serveur en pause", 503, "Serveur en pause"},
                        {"HTTP/1.1 599", 599, ""}};
  for (const auto& c : cases) {
    TestHttpServer server([&](const SeenRequest&, Connection& conn) { conn.respond(c.line, {}, "x"); });
    HttpApp h;
    auto answer = h.request({{"url", server.url("/")}});
    ASSERT_TRUE(answer.ok) << c.line << answer.value.dump();
    EXPECT_EQ(answer.value["status"], c.status) << c.line;
    EXPECT_EQ(answer.value["statusText"], c.text) << c.line;
  }
}

TEST(HttpFetch, MethodsAndBodiesReachTheServer) {
  TestHttpServer server([](const SeenRequest& r, Connection& c) {
    // The method also travels in a header, since an answer to HEAD has no body that could echo it.
    c.respond("HTTP/1.1 200 OK", {{"X-Method", r.method}}, r.method == "HEAD" ? "" : r.method + ":" + r.body);
  });
  struct Case {
    const char* method;
    Json data;
    const char* body;  // what the page reads back
  };
  const Case cases[] = {{"GET", nullptr, "GET:"},
                        {"HEAD", nullptr, ""},
                        {"POST", nullptr, "POST:"},
                        {"PUT", Json::array({104, 105}), "PUT:hi"},
                        {"PATCH", Json::array({104}), "PATCH:h"},
                        {"DELETE", nullptr, "DELETE:"},
                        {"OPTIONS", nullptr, "OPTIONS:"}};
  // One app serves all the cases in turn, so a method or body left over from one request would
  // show in the next.
  HttpApp h;
  for (const auto& c : cases) {
    auto answer = h.request({{"method", c.method}, {"url", server.url("/m")}, {"data", c.data}});
    ASSERT_TRUE(answer.ok) << c.method << answer.value.dump();
    EXPECT_EQ(header_values(answer.value, "x-method"), (std::vector<std::string>{c.method}));
    std::string error;
    EXPECT_EQ(text(h.read_all(h.rid_of(answer), &error)), c.body) << c.method;
    EXPECT_EQ(error, "") << c.method;
  }
}

TEST(HttpFetch, BodilessAnswersEndAtOnceAndFreeTheirHandle) {
  TestHttpServer server([](const SeenRequest& r, Connection& c) {
    if (r.target == "/empty") c.respond("HTTP/1.1 200 OK", {}, "");
    else c.write("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
  });
  HttpApp h;
  auto empty = h.request({{"url", server.url("/empty")}});
  ASSERT_TRUE(empty.ok);
  auto first = h.call("fetch_read_body", {{"rid", h.rid_of(empty)}});
  ASSERT_TRUE(first.is_bytes);
  // Just the end flag: with no data, the first read is already the last.
  EXPECT_EQ(first.bytes, Bytes{1});

  auto none = h.request({{"url", server.url("/none")}});
  ASSERT_TRUE(none.ok);
  EXPECT_EQ(none.value["status"], 204);
  Rid rid = h.rid_of(none);
  // Nobody reads this body, so the handle must go by itself. That may happen shortly after the
  // answer, hence the polling for up to 100 * 20 ms = 2 seconds.
  for (int i = 0; i < 100 && h.app().resources().get_any(rid); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(h.app().resources().get_any(rid), nullptr);
}

TEST(HttpFetch, NonWebSchemesAreRefusedByTheScope) {
  HttpApp h;
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/", "ws://127.0.0.1/",
                          "data:text/plain,hi", "javascript:alert(1)", "not an address"}) {
    auto started = h.call("fetch", {{"clientConfig", {{"url", url}}}});
    ASSERT_TRUE(started.answered);
    EXPECT_FALSE(started.ok) << url;
    // The address is repeated exactly as given, even when it is no address at all.
    EXPECT_EQ(started.value, std::string("url not allowed on the configured scope: ") + url);
  }
  // A refused fetch must not leave a handle behind.
  EXPECT_EQ(h.app().resources().size(), 0u);
}

TEST(HttpFetch, HandlesAreCheckedBeforeUse) {
  // A resource of a type the fetch commands do not own. Its flag shows whether one of them closed
  // it anyway.
  struct Other final : Resource {
    bool closed = false;
    void on_close() override { closed = true; }
  };
  HttpApp h;
  auto other = std::make_shared<Other>();
  Rid foreign = h.app().resources().add(other);
  for (const char* command : {"fetch_send", "fetch_read_body", "fetch_cancel", "fetch_cancel_body"}) {
    // Three ways to be wrong, each with its own check: no rid at all fails as an argument, 999
    // names no resource, and foreign names a resource of another type.
    auto missing = h.call(command, Json::object());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.value, std::string("invalid args `rid` for command `") + command + "`: expected a resource id");
    auto unknown = h.call(command, {{"rid", 999}});
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.value, "resource id 999 is invalid");
    auto wrong = h.call(command, {{"rid", foreign}});
    EXPECT_FALSE(wrong.ok) << command;
  }
  EXPECT_FALSE(other->closed);  // another service's handle is left alone
}

TEST(HttpFetch, SendingTwiceIsRefused) {
  TestHttpServer server([](const SeenRequest&, Connection& c) { c.respond("HTTP/1.1 200 OK", {}, "x"); });
  HttpApp h;
  auto started = h.call("fetch", {{"clientConfig", {{"url", server.url("/")}}}});
  ASSERT_TRUE(started.ok);
  EXPECT_TRUE(h.call("fetch_send", {{"rid", started.value}}).ok);
  // The first send used up the request, although its body is still unread.
  auto again = h.call("fetch_send", {{"rid", started.value}});
  EXPECT_FALSE(again.ok);
}

// Redirects: followed hop by hop, each hop checked against the scope first.
struct RedirectServers {
  std::unique_ptr<TestHttpServer> other;
  std::unique_ptr<TestHttpServer> main;
  RedirectServers() {
    // Started first, because the main server needs this one's address for its /away redirect.
    other = std::make_unique<TestHttpServer>([](const SeenRequest& r, Connection& c) {
      c.respond("HTTP/1.1 200 OK", {}, "other:" + r.method + ":" + r.header("authorization"));
    });
    std::string elsewhere = other->url("/landing");
    // elsewhere is captured by value: the handler goes on running after the constructor and its
    // local string are gone.
    main = std::make_unique<TestHttpServer>([elsewhere](const SeenRequest& r, Connection& c) {
      auto go = [&](const char* status, const std::string& to) {
        c.respond(std::string("HTTP/1.1 ") + status, {{"Location", to}}, "moved");
      };
      // /hop1 leads to /hop2, whose Location "final?from=2" has no leading slash and must be
      // resolved against the current address, giving /final?from=2. A path not listed here ends in
      // the last branch, which echoes method, body and authorization for the tests to compare.
      if (r.target == "/hop1") go("302 Found", "/hop2");
      else if (r.target == "/hop2") go("301 Moved Permanently", "final?from=2");
      else if (r.target == "/see-other") go("303 See Other", "/final");
      else if (r.target == "/temporary") go("307 Temporary Redirect", "/final");
      else if (r.target == "/away") go("302 Found", elsewhere);
      else if (r.target == "/ftp") go("302 Found", "ftp://127.0.0.1/x");
      else if (r.target == "/file") go("302 Found", "file:///etc/passwd");
      else if (r.target == "/loop") go("302 Found", "/loop");
      else c.respond("HTTP/1.1 200 OK", {}, "final:" + r.method + ":" + r.body + ":" + r.header("authorization"));
    });
  }
};

TEST(HttpRedirect, FollowedWithinTheScope) {
  RedirectServers s;
  struct Case {
    const char* path;
    const char* method;
    Json data;
    const char* final_path;
    const char* body;
  };
  const Case cases[] = {
      {"/hop1", "GET", nullptr, "/final?from=2", "final:GET::"},
      {"/see-other", "POST", Json::array({97}), "/final", "final:GET::"},    // 303: a GET without the body
      {"/hop1", "POST", Json::array({97}), "/final?from=2", "final:GET::"},  // 302 after POST: the same
      {"/temporary", "POST", Json::array({97}), "/final", "final:POST:a:"},  // 307 keeps both
  };
  HttpApp h;
  for (const auto& c : cases) {
    auto answer = h.request({{"method", c.method}, {"url", s.main->url(c.path)}, {"data", c.data}});
    ASSERT_TRUE(answer.ok) << c.path << answer.value.dump();
    EXPECT_EQ(answer.value["status"], 200);
    // The reported address is that of the last hop, not the one asked for.
    EXPECT_EQ(answer.value["url"], s.main->url(c.final_path)) << c.path;
    EXPECT_EQ(text(h.read_all(h.rid_of(answer))), c.body) << c.path << " " << c.method;
  }
}

TEST(HttpRedirect, RefusedOutsideTheScopeBeforeAnyConnection) {
  RedirectServers s;
  // The port is known only once the server runs, so the scopes are built from it here.
  std::string main_port = std::to_string(s.main->port());
  struct Case {
    const char* path;
    std::vector<Scope> scopes;
    std::string refused;
  };
  // The first scope allows the main server alone. The second allows any http address but denies
  // the other server's port, so a denial outweighs a match. The last two leave http altogether and
  // are refused by the program's own scopes.
  const Case cases[] = {
      {"/away", {scope_of({"http://127.0.0.1:" + main_port + "/*"})}, s.other->url("/landing")},
      {"/away",
       {scope_of({"http://*:*"}, {"http://127.0.0.1:" + std::to_string(s.other->port())})},
       s.other->url("/landing")},
      {"/ftp", program_scopes(), "ftp://127.0.0.1/x"},
      {"/file", program_scopes(), "file:///etc/passwd"},
  };
  for (const auto& c : cases) {
    HttpApp h(c.scopes);
    auto answer = h.request({{"url", s.main->url(c.path)}});
    EXPECT_FALSE(answer.ok) << c.path;
    EXPECT_EQ(answer.value, "url not allowed on the configured scope: " + c.refused);
  }
  // Neither /away case may have got a request through to the other server.
  EXPECT_TRUE(s.other->requests().empty());
}

TEST(HttpRedirect, CountIsLimitedAndZeroReturnsTheRedirect) {
  RedirectServers s;
  HttpApp h;
  auto looped = h.request({{"url", s.main->url("/loop")}, {"maxRedirections", 3}});
  EXPECT_FALSE(looped.ok);
  EXPECT_NE(looped.value.get<std::string>().find("too many redirects"), std::string::npos);
  // The first request plus three followed redirects make four; the fourth answer redirects again
  // and ends in the error. Checked before the next request, which would add to the count.
  EXPECT_EQ(s.main->requests().size(), 4u);

  // Zero does not mean an error at the first redirect: the 302 itself becomes the answer, with its
  // Location and its body.
  auto kept = h.request({{"url", s.main->url("/hop1")}, {"maxRedirections", 0}});
  ASSERT_TRUE(kept.ok);
  EXPECT_EQ(kept.value["status"], 302);
  EXPECT_EQ(header_values(kept.value, "location"), (std::vector<std::string>{"/hop2"}));
  EXPECT_EQ(text(h.read_all(h.rid_of(kept))), "moved");
}

TEST(HttpRedirect, CredentialsStayWithTheirOrigin) {
  RedirectServers s;
  HttpApp h;
  Json auth = Json::array({Json::array({"Authorization", "Bearer secret"})});
  auto same = h.request({{"url", s.main->url("/hop1")}, {"headers", auth}});
  ASSERT_TRUE(same.ok);
  // Both hops stay on one origin, so the header is still there at the end.
  EXPECT_EQ(text(h.read_all(h.rid_of(same))), "final:GET::Bearer secret");
  auto away = h.request({{"url", s.main->url("/away")}, {"headers", auth}});
  ASSERT_TRUE(away.ok);
  // The other server differs in its port, which is enough to make it another origin: the request
  // arrives, but with an empty authorization.
  EXPECT_EQ(text(h.read_all(h.rid_of(away))), "other:GET:");
}

}  // namespace
}  // namespace zib::testing
