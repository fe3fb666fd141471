#include "webview/core/cookies.h"

#include <chrono>
#include <cmath>

namespace zib::webview {
namespace {

// Past the last date (or not a number) reads as adding too much, before the first as
// subtracting too much, as the date library words it.
Result<double, WebviewHostError> in_range(double date) {
  if (std::isnan(date) || date > kLatestCookieDate)
    return Err{WebviewHostError::web_view("overflow adding duration to date")};
  if (date < kEarliestCookieDate) return Err{WebviewHostError::web_view("overflow subtracting duration from date")};
  return date;
}

}  // namespace

Result<WebCookie, WebviewHostError> resolve_cookie(const Cookie& c, double now) {
  WebCookie out{c.name, c.value, c.domain, c.path, std::nullopt, c.http_only, c.same_site, c.secure};
  if (auto* date = std::get_if<CookieDate>(&c.expiry)) {
    auto d = in_range(date->seconds);
    if (!d) return Err{d.error()};
    out.expires = *d;
  } else if (auto* age = std::get_if<CookieMaxAge>(&c.expiry)) {
    auto d = in_range(now + age->seconds);
    if (!d) return Err{d.error()};
    out.expires = *d;
  }
  return out;
}

double seconds_since_epoch() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace zib::webview
