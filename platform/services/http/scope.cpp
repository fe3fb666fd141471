/*
 * Decides whether a URL may be fetched by comparing its parsed parts with wildcard patterns.
 * url_allowed parses the URL once and runs it against each scope's deny and allow entries; each
 * pattern is split into scheme, host, port and path, and each part is matched on its own, so a "*"
 * in the host cannot run over into the path. Whatever cannot be parsed, URL or pattern, matches
 * nothing. Nothing is kept between calls.
 */
#include "platform/services/http/scope.h"

#include <cctype>
#include <optional>

#include "platform/services/http/url.h"

namespace zib::http {
namespace {

// "*" matches any run, case-insensitively when asked (scheme and host).
bool glob(std::string_view pattern, std::string_view text, bool fold) {
  // The casts to unsigned char are needed because std::tolower is undefined for negative values.
  auto same = [fold](char a, char b) {
    return fold ? std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)) : a == b;
  };
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && same(pattern[p], text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch the latest "*" takes one more character and matching restarts behind it.
      // With "*.a.com" and "x.a.a.com" the first try fails at the second "a", then the star grows
      // to "x.a" and the rest fits. Earlier stars never need another try, so there is no
      // recursion.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Only stars may be left over once the text is used up: "*.a.com" does not match "a.com",
  // because the dot stays unmatched.
  return p == pattern.size();
}

// The views point into the pattern text, which must outlive this object.
struct Pattern {
  std::string_view scheme, host, port, path;
  bool has_port = false, has_path = false;
};

std::optional<Pattern> split(std::string_view pattern) {
  auto sep = pattern.find("://");
  if (sep == std::string_view::npos || sep == 0) return std::nullopt;
  Pattern p;
  p.scheme = pattern.substr(0, sep);
  auto rest = pattern.substr(sep + 3);
  auto slash = rest.find('/');
  auto authority = rest.substr(0, slash);
  if (slash != std::string_view::npos) {
    p.path = rest.substr(slash);
    p.has_path = true;
  }
  // The port follows the last ':' outside an IPv6 literal.
  auto colon = authority.rfind(':');
  // In "[::1]" the last colon lies before the bracket, so there is no port; in "[::1]:80" it lies
  // after it and the port is "80".
  auto bracket = authority.rfind(']');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    p.host = authority.substr(0, colon);
    p.port = authority.substr(colon + 1);
    p.has_port = true;
  } else {
    p.host = authority;
  }
  if (p.host.empty()) return std::nullopt;
  return p;
}

bool matches(std::string_view pattern, const UrlParts& url) {
  auto p = split(pattern);
  if (!p) return false;
  if (!glob(p->scheme, url.scheme, true) || !glob(p->host, url.host, true)) return false;
  // A pattern without a port accepts every port.
  if (p->has_port && !glob(p->port, url.port, false)) return false;
  if (p->has_path && !glob(p->path, url.path, false)) return false;
  return true;
}

bool any_match(const std::vector<Json>& values, const UrlParts& url) {
  for (const auto& v : values) {
    // Entries that are not objects with a text "url" are skipped.
    if (!v.is_object()) continue;
    auto it = v.find("url");
    if (it != v.end() && it->is_string() && matches(it->get_ref<const std::string&>(), url)) return true;
  }
  return false;
}

}  // namespace

bool pattern_matches(std::string_view pattern, const std::string& url) {
  auto parts = parse_url(url);
  return parts && matches(pattern, *parts);
}

bool url_allowed(const std::vector<Scope>& scopes, const std::string& url) {
  auto parts = parse_url(url);
  if (!parts) return false;
  bool allowed = false;
  for (const auto& s : scopes) {
    // A denial in any scope ends the search, but an allow does not: a later scope may still deny.
    // With no scopes the answer is no.
    if (any_match(s.deny, *parts)) return false;
    allowed = allowed || any_match(s.allow, *parts);
  }
  return allowed;
}

std::string scope_refusal(const std::string& url) { return "url not allowed on the configured scope: " + url; }

std::string own_address_refusal(const std::string& url) {
  return "url not allowed: the program's own addresses are not reached through the bridge: " + url;
}

}  // namespace zib::http
