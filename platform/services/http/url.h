// Addresses as the fetch bridge sees them: parsed by the same parser libcurl requests with,
// and resolved against a base for redirects.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zib::http {

struct UrlParts {
  std::string url;     // the normalised address, as it is requested
  std::string scheme;  // lower case
  std::string host;    // lower case; empty for addresses without one
  std::string port;    // explicit, else the scheme's default; may be empty
  std::string path;
};

std::optional<UrlParts> parse_url(const std::string& url);
// A Location value read against the address that answered it.
std::optional<std::string> resolve_url(const std::string& base, const std::string& reference);
bool same_origin(const UrlParts& a, const UrlParts& b);
// A "*.localhost" name: the program's own origin and its kind, never a server of the web.
bool is_own_name(std::string_view host);

}  // namespace zib::http
