#include <gtest/gtest.h>

#include <cmath>

#include "webview/core/cookies.h"

namespace zib::webview {
namespace {

TEST(Cookies, ExpiriesResolveToADateOrAnOverflow) {
  struct Case {
    CookieExpiry expiry;
    std::optional<double> expires;
    const char* error;
  };
  const Case cases[] = {
      {std::monostate{}, std::nullopt, nullptr},  // a session cookie
      {CookieMaxAge{60}, 1060, nullptr},
      {CookieMaxAge{-2000}, -1000, nullptr},
      {CookieDate{5}, 5, nullptr},
      {CookieDate{kLatestCookieDate}, kLatestCookieDate, nullptr},
      {CookieDate{kLatestCookieDate + 1}, std::nullopt, "overflow adding duration to date"},
      {CookieMaxAge{1e300}, std::nullopt, "overflow adding duration to date"},
      {CookieMaxAge{std::nan("")}, std::nullopt, "overflow adding duration to date"},
      {CookieDate{kEarliestCookieDate - 1}, std::nullopt, "overflow subtracting duration from date"},
      {CookieMaxAge{-1e300}, std::nullopt, "overflow subtracting duration from date"},
  };
  for (const auto& c : cases) {
    Cookie cookie{"n", "v", "d", "/", c.expiry, true, SameSite::Strict, false};
    auto r = resolve_cookie(cookie, 1000);
    if (c.error) {
      ASSERT_FALSE(r) << c.error;
      EXPECT_EQ(r.error().text, c.error);
      continue;
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(r->expires, c.expires);
    EXPECT_EQ(*r, (WebCookie{"n", "v", "d", "/", c.expires, true, SameSite::Strict, false}));
  }
}

}  // namespace
}  // namespace zib::webview
