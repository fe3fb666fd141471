/*
 * Carries a web view request to the handler of a custom protocol and its answer back. The table
 * finds the protocol by address prefix, the request is checked and rewritten to the protocol's own
 * address form, and the handler gets it with a Responder that owns the way back. A request that
 * fails the checks is answered with 400 and does not reach the handler. Copies of a Responder
 * share one answered flag, so the first answer wins.
 */
#include "webview/core/protocol.h"

#include <atomic>
#include <cctype>

#include "webview/core/reason_phrase.h"

namespace zib::webview {
namespace {

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  // An empty search text is found at each position without advancing, so the loop below would not
  // end.
  if (from.empty()) return std::string(text);
  std::size_t pos = 0;
  while (true) {
    std::size_t at = text.find(from, pos);
    if (at == std::string_view::npos) break;
    out.append(text.substr(pos, at - pos));
    out.append(to);
    // Continues behind the match in the source text, so inserted text is not searched again.
    pos = at + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// A letter must come first; digits, "+", "-" and "." are allowed after it.
bool is_scheme(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return false;
  return true;
}

bool is_authority_char(unsigned char c) {
  return std::isalnum(c) ||
         std::string_view("-._~!$&'()*+,;=:@[]%").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string HttpRequest::path() const {
  std::string_view a = address;
  auto sep = a.find("://");
  if (sep == std::string_view::npos) return "/";
  a.remove_prefix(sep + 3);
  auto slash = a.find_first_of("/?#");
  // A query or fragment directly behind the host means the path is empty, even if a slash follows
  // later.
  if (slash == std::string_view::npos || a[slash] != '/') return "/";
  a.remove_prefix(slash);
  return std::string(a.substr(0, a.find_first_of("?#")));
}

std::string protocol_address_to_webview(std::string_view address, std::string_view scheme, std::string_view name) {
  return replace_all(address, std::string(name) + "://", std::string(scheme) + "://" + std::string(name) + ".");
}

std::string protocol_address_to_request(std::string_view address, std::string_view scheme, std::string_view name) {
  return replace_all(address, std::string(scheme) + "://" + std::string(name) + ".", std::string(name) + "://");
}

std::optional<std::pair<std::string, std::string>> split_uri_scheme(std::string_view address) {
  auto at = address.find("://");
  if (at == std::string_view::npos) return std::nullopt;
  return std::pair{std::string(address.substr(0, at)), std::string(address.substr(at + 3))};
}

std::string protocol_filter(std::string_view scheme, std::string_view name) {
  return std::string(scheme) + "://" + std::string(name) + ".*";
}

bool is_http_token(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    bool ok =
        std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

// Bytes from 128 up pass here, while is_sendable_header_value refuses them.
bool is_valid_header_value(std::string_view value) {
  for (unsigned char c : value)
    if ((c < 32 && c != '\t') || c == 127) return false;
  return true;
}

bool is_sendable_header_value(std::string_view value) {
  for (unsigned char c : value)
    if (c != '\t' && (c < 32 || c > 126)) return false;
  return true;
}

bool is_valid_http_address(std::string_view address) {
  auto parts = split_uri_scheme(address);
  if (!parts || !is_scheme(parts->first)) return false;
  std::string_view rest = parts->second;
  // Without a path, query or fragment this is npos, and the authority takes the whole rest.
  std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (authority.empty()) return false;
  for (unsigned char c : authority)
    if (!is_authority_char(c)) return false;
  bool fragment = false;
  for (unsigned char c : rest.substr(authority.size())) {
    // Spaces and bytes outside ASCII must arrive percent-encoded. The loop also refuses a second
    // "#".
    if (c <= 32 || c >= 127) return false;
    if (c == '#') {
      if (fragment) return false;
      fragment = true;
    }
  }
  return true;
}

// The checks run in a fixed order and the first failure decides the error: method, headers, body,
// then address.
Result<HttpRequest, WebviewHostError> build_protocol_request(const IncomingRequest& in, std::string_view scheme,
                                                             std::string_view name) {
  using E = WebviewHostError;
  if (!is_http_token(in.method)) return Err{E::http("invalid HTTP method")};
  HttpRequest out;
  out.method = in.method;
  for (const auto& h : in.headers) {
    if (!is_http_token(h.name)) return Err{E::http("invalid HTTP header name")};
    if (!is_valid_header_value(h.value)) return Err{E::http("failed to parse header value")};
    out.headers.push_back(h);
  }
  if (in.body_unreadable) return Err{E::io("failed to read the request body")};
  out.body = in.body;
  // The address is checked in its rewritten form, since that is the one the handler sees.
  out.address = protocol_address_to_request(in.address, scheme, name);
  if (!is_valid_http_address(out.address)) return Err{E::http("invalid uri character")};
  return out;
}

WireResponse protocol_response(HttpResponse response) {
  WireResponse out;
  out.status = response.status;
  out.reason = std::string(reason_phrase(response.status));
  // Headers that fail the checks are dropped silently and the rest of the answer still goes out.
  for (auto& h : response.headers)
    if (is_http_token(h.name) && is_sendable_header_value(h.value)) out.headers.push_back(std::move(h));
  out.body = std::move(response.body);
  return out;
}

WireResponse bad_request(const WebviewHostError& error) {
  std::string text = error.display();
  WireResponse out{
      400, "Bad Request", {{"Content-Type", "text/plain; charset=utf-8"}}, Bytes(text.begin(), text.end())};
  return out;
}

// Lives as long as the last copy of the Responder. The destructor sends the 500 when no copy has
// answered, so a handler may keep its copy and answer later.
struct Responder::Shared {
  Send send;
  std::atomic<bool> answered{false};
  ~Shared() {
    if (!answered.exchange(true) && send) {
      std::string text = "the protocol handler gave no answer";
      send(WireResponse{500,
                        "Internal Server Error",
                        {{"Content-Type", "text/plain; charset=utf-8"}},
                        Bytes(text.begin(), text.end())});
    }
  }
};

Responder::Responder(Send send) : shared_(std::make_shared<Shared>()) { shared_->send = std::move(send); }

void Responder::respond(HttpResponse response) const {
  // The exchange sets the flag and reads its old value in one step, so of two threads answering at
  // once only one sends.
  if (shared_->answered.exchange(true)) return;
  shared_->send(protocol_response(std::move(response)));
}

bool Responder::answered() const { return shared_->answered.load(); }

HostStatus ProtocolTable::add(std::string name, ProtocolHandler handler) {
  // The name is copied into the error here and moved only after the check has passed.
  if (has(name)) return Err{WebviewHostError::named(HostErrorKind::DuplicateCustomProtocol, name)};
  protocols_.emplace_back(std::move(name), std::move(handler));
  return {};
}

bool ProtocolTable::has(std::string_view name) const {
  for (const auto& p : protocols_)
    if (p.first == name) return true;
  return false;
}

std::vector<std::string> ProtocolTable::names() const {
  std::vector<std::string> out;
  for (const auto& p : protocols_) out.push_back(p.first);
  return out;
}

bool ProtocolTable::dispatch(const IncomingRequest& in, Responder::Send send) const {
  for (const auto& [name, handler] : protocols_) {
    std::string prefix = scheme_ + "://" + name + ".";
    if (!in.address.starts_with(prefix)) continue;
    auto request = build_protocol_request(in, scheme_, name);
    if (!request) {
      // The request counts as handled although it was refused, so the caller must not answer it
      // again.
      send(bad_request(request.error()));
      return true;
    }
    handler(id_, std::move(*request), Responder(std::move(send)));
    return true;
  }
  return false;
}

}  // namespace zib::webview
