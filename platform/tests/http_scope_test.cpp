#include <gtest/gtest.h>

#include "platform/services/http/cookie_jar.h"
#include "platform/services/http/request.h"
#include "platform/services/http/scope.h"
#include "platform/services/http/url.h"
#include "platform/tests/http_test_support.h"

namespace zib::http {
namespace {

TEST(HttpScope, PatternsMatchSchemeHostPortAndPath) {
  struct Case {
    const char* pattern;
    const char* url;
    bool expected;
  };
  const Case cases[] = {
      {"http://*:*", "http://example.com/a/b?c=d#e", true},
      {"http://*:*", "http://127.0.0.1:8080/", true},
      {"http://*:*", "HTTP://EXAMPLE.COM/", true},
      {"http://*:*", "https://example.com/", false},
      {"https://*:*", "https://user:secret@host:8443/x", true},
      {"https://*:*", "ftp://host/x", false},
      {"http://*.example.com:*", "http://a.b.example.com/", true},
      {"http://*.example.com:*", "http://example.org/", false},
      {"http://host:8080", "http://host:8080/x", true},
      {"http://host:8080", "http://host/x", false},
      {"http://host:80", "http://host/x", true},  // the default port counts
      {"http://host/api/*", "http://host/api/list", true},
      {"http://host/api/*", "http://host/other", false},
      {"http://[::1]:*", "http://[::1]:9000/", true},
      {"not a pattern", "http://host/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(pattern_matches(c.pattern, c.url), c.expected) << c.pattern << " " << c.url;
}

TEST(HttpScope, AllowedByOneScopeAndDeniedByNone) {
  auto open = testing::program_scopes();
  EXPECT_TRUE(url_allowed(open, "https://provider.example:8443/player_api.php?username=u&password=p"));
  EXPECT_FALSE(url_allowed(open, "file:///etc/passwd"));
  EXPECT_FALSE(url_allowed(open, "javascript:alert(1)"));
  EXPECT_FALSE(url_allowed({}, "http://host/"));  // granted without a scope: nothing passes

  std::vector<Scope> fenced = {testing::scope_of({"http://*:*"}, {"http://blocked.example:*"}),
                               testing::scope_of({"https://*:*"})};
  EXPECT_TRUE(url_allowed(fenced, "http://open.example/"));
  EXPECT_TRUE(url_allowed(fenced, "https://blocked.example/"));
  EXPECT_FALSE(url_allowed(fenced, "http://blocked.example/x"));
  EXPECT_FALSE(url_allowed(fenced, "http://BLOCKED.example/x"));

  EXPECT_EQ(scope_refusal("ftp://h/x"), "url not allowed on the configured scope: ftp://h/x");
}

TEST(HttpUrl, RedirectTargetsResolveAgainstTheAnsweringAddress) {
  EXPECT_EQ(resolve_url("http://h:81/a/b?q", "/c"), "http://h:81/c");
  EXPECT_EQ(resolve_url("http://h:81/a/b", "c?d=1"), "http://h:81/a/c?d=1");
  EXPECT_EQ(resolve_url("http://h/a", "https://other/x"), "https://other/x");
  EXPECT_EQ(resolve_url("http://h/a", "//other/x"), "http://other/x");
  EXPECT_EQ(resolve_url("http://h/a", "ftp://other/x"), "ftp://other/x");
}

TEST(HttpRequest, ClientConfigIsCheckedOnce) {
  struct Case {
    const char* name;
    Json config;
    const char* error_part;  // nullptr: accepted
  };
  const Json url = "http://h/";
  const Case cases[] = {
      {"no config", Json(), "expected an object"},
      {"no url", Json{{"method", "GET"}}, "`url`"},
      {"url not text", Json{{"url", 5}}, "`url`"},
      {"headers not pairs", Json{{"url", url}, {"headers", Json{{"a", "b"}}}}, "`headers`"},
      {"header pair of three", Json{{"url", url}, {"headers", Json::array({Json::array({"a", "b", "c"})})}},
       "`headers`"},
      {"header name with space", Json{{"url", url}, {"headers", Json::array({Json::array({"a b", "c"})})}},
       "header name"},
      {"header value with CRLF", Json{{"url", url}, {"headers", Json::array({Json::array({"X", "a\r\nInjected: 1"})})}},
       "header `X`"},
      {"header value beyond one byte", Json{{"url", url}, {"headers", Json::array({Json::array({"X", "€"})})}},
       "header `X`"},
      {"byte too large", Json{{"url", url}, {"method", "POST"}, {"data", Json::array({1, 256})}}, "`data`"},
      {"negative byte", Json{{"url", url}, {"method", "POST"}, {"data", Json::array({-1})}}, "`data`"},
      {"data as text", Json{{"url", url}, {"method", "POST"}, {"data", "abc"}}, "`data`"},
      {"GET with a body", Json{{"url", url}, {"data", Json::array({1})}}, "cannot have a body"},
      {"CONNECT", Json{{"url", url}, {"method", "CONNECT"}}, "not allowed"},
      {"method not a token", Json{{"url", url}, {"method", "GE T"}}, "`method`"},
      {"negative time-out", Json{{"url", url}, {"connectTimeout", -1}}, "`connectTimeout`"},
      {"fractional redirections", Json{{"url", url}, {"maxRedirections", 1.5}}, "`maxRedirections`"},
      {"page options ignored",
       Json{{"url", url},
            {"proxy", Json{{"all", "http://evil:1"}}},
            {"danger", Json{{"acceptInvalidCerts", true}}},
            {"connectTimeout", nullptr},
            {"maxRedirections", nullptr},
            {"data", nullptr},
            {"headers", Json::array()}},
       nullptr},
  };
  for (const auto& c : cases) {
    Json args = c.config.is_null() ? Json::object() : Json{{"clientConfig", c.config}};
    auto r = parse_client_config(args);
    if (!c.error_part) {
      EXPECT_TRUE(r) << c.name << ": " << (r ? "" : r.error());
      continue;
    }
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().rfind("invalid args `clientConfig` for command `fetch`: ", 0), 0u) << r.error();
    EXPECT_NE(r.error().find(c.error_part), std::string::npos) << c.name << ": " << r.error();
  }
}

TEST(HttpRequest, HeadersBecomeWireBytesAndFramingStaysOurs) {
  auto r = parse_client_config(
      Json{{"clientConfig",
            {{"url", "http://h/"},
             {"method", "post"},
             {"headers", Json::array({Json::array({"X-Name", "  caf\u00e9 "}), Json::array({"Content-Length", "99"}),
                                      Json::array({"Host", "elsewhere"}), Json::array({"Connection", "upgrade"})})},
             {"connectTimeout", 15000}}}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->method, "POST");
  ASSERT_EQ(r->headers.size(), 1u);
  EXPECT_EQ(r->headers[0].second, "caf\xE9");
  EXPECT_EQ(r->connect_timeout, std::chrono::milliseconds(15000));
  EXPECT_EQ(latin1_to_utf8("caf\xE9"), "caf\u00e9");
}

TEST(HttpCookieJar, OnlyCookiesWithAnExpiryAreKept) {
  EXPECT_TRUE(is_persistent_cookie("example.com\tFALSE\t/\tFALSE\t1999999999\tkeep\t1"));
  EXPECT_TRUE(is_persistent_cookie("#HttpOnly_example.com\tFALSE\t/\tTRUE\t1999999999\tkeep\t1"));
  EXPECT_FALSE(is_persistent_cookie("example.com\tFALSE\t/\tFALSE\t0\tsession\t2"));
  EXPECT_FALSE(is_persistent_cookie("# Netscape HTTP Cookie File"));
  EXPECT_FALSE(is_persistent_cookie("broken line"));
}

}  // namespace
}  // namespace zib::http
