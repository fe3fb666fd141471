// Cookies as the shell hands them to the web view: an expiry is an absolute date, a maximum
// age counted from the call, or none (a session cookie). The web view's date type holds the
// years 1 to 9999 (UTC); a date outside them is refused with the date library's overflow text.
#pragma once
#include <optional>
#include <string>
#include <variant>

#include "webview/core/errors.h"

namespace zib::webview {

enum class SameSite { None = 0, Lax = 1, Strict = 2 };

struct CookieDate {
  double seconds = 0;  // since 1970-01-01 00:00:00 UTC
};
struct CookieMaxAge {
  double seconds = 0;
};
using CookieExpiry = std::variant<std::monostate, CookieDate, CookieMaxAge>;

struct Cookie {
  std::string name, value, domain, path;
  CookieExpiry expiry;
  std::optional<bool> http_only;
  std::optional<SameSite> same_site;
  std::optional<bool> secure;
};

// What the backend sets, deletes and reports: the expiry resolved to an absolute date.
struct WebCookie {
  std::string name, value, domain, path;
  std::optional<double> expires;  // seconds since the epoch; none: a session cookie
  std::optional<bool> http_only;
  std::optional<SameSite> same_site;
  std::optional<bool> secure;
  bool operator==(const WebCookie&) const = default;
};

inline constexpr double kEarliestCookieDate = -62135596800.0;  // 0001-01-01T00:00:00Z
inline constexpr double kLatestCookieDate = 253402300799.0;    // 9999-12-31T23:59:59Z

// `now` in seconds since the epoch; a maximum age counts from it.
Result<WebCookie, WebviewHostError> resolve_cookie(const Cookie& cookie, double now);
// The wall clock, in seconds since the epoch with its fraction.
double seconds_since_epoch();

}  // namespace zib::webview
