/*
 * Parses, normalises and joins addresses through libcurl's URL API, so later comparisons work on
 * the parser's output rather than on raw text. parse_url and resolve_url own a fresh handle for
 * one call and read it through part, where a missing component becomes an empty string.
 * same_origin then compares the fields that parse_url prepared.
 */
#include "platform/services/http/url.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace zib::http {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

std::string part(CURLU* u, CURLUPart which, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(u, which, &text, flags) != CURLUE_OK || !text) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::optional<UrlParts> parse_url(const std::string& url) {
  UrlHandle u(curl_url());
  // c_str() ends at the first NUL, so an address with one inside would be parsed as a shorter
  // address than the caller passed.
  if (!u || url.find('\0') != std::string::npos) return std::nullopt;
  if (curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
  UrlParts p;
  p.url = part(u.get(), CURLUPART_URL);
  p.scheme = lower(part(u.get(), CURLUPART_SCHEME));
  p.host = lower(part(u.get(), CURLUPART_HOST));
  p.port = part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  p.path = part(u.get(), CURLUPART_PATH);
  if (p.url.empty() || p.scheme.empty()) return std::nullopt;
  return p;
}

std::optional<std::string> resolve_url(const std::string& base, const std::string& reference) {
  UrlHandle u(curl_url());
  if (!u || reference.find('\0') != std::string::npos) return std::nullopt;
  if (curl_url_set(u.get(), CURLUPART_URL, base.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
  // A relative reference is read against the base; an absolute one replaces it.
  if (curl_url_set(u.get(), CURLUPART_URL, reference.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE) != CURLUE_OK)
    return std::nullopt;
  auto out = part(u.get(), CURLUPART_URL);
  if (out.empty()) return std::nullopt;
  return out;
}

bool same_origin(const UrlParts& a, const UrlParts& b) {
  return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

bool is_own_name(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  constexpr std::string_view kSuffix = ".localhost";
  // The strict comparison asks for at least one character before the suffix: "app.localhost."
  // passes once its dot is gone, ".localhost" does not.
  return host.size() > kSuffix.size() && lower(std::string(host.substr(host.size() - kSuffix.size()))) == kSuffix;
}

}  // namespace zib::http
