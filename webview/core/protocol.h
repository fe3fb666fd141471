// Serving the program's custom protocols: a request the web view makes to
// "<scheme>://<name>.<rest>" reaches the protocol <name> as "<name>://<rest>", and the
// protocol's answer goes back with its reason phrase and only the headers a response may carry.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/invocation.h"
#include "webview/core/errors.h"

namespace zib::webview {

struct Header {
  std::string name;
  std::string value;
  bool operator==(const Header&) const = default;
};

// What arrives from the web view (or the page server standing in for it).
struct IncomingRequest {
  std::string method;
  std::string address;  // the web view's form: "http://zibtv.localhost:1234/index.html"
  std::vector<Header> headers;
  Bytes body;
  bool body_unreadable = false;
};

// What a protocol handler receives.
struct HttpRequest {
  std::string method;
  std::string address;  // the protocol's form: "zibtv://localhost:1234/index.html"
  std::string version = "HTTP/1.1";
  std::vector<Header> headers;
  Bytes body;
  // The address's path, still percent-encoded, without query and fragment.
  std::string path() const;
};

struct HttpResponse {
  std::uint16_t status = 200;
  std::vector<Header> headers;
  Bytes body;
};

// What goes back on the wire.
struct WireResponse {
  std::uint16_t status = 200;
  std::string reason;
  std::vector<Header> headers;
  Bytes body;
};

std::string protocol_address_to_webview(std::string_view address, std::string_view scheme, std::string_view name);
std::string protocol_address_to_request(std::string_view address, std::string_view scheme, std::string_view name);
// The part before the first "://" and the rest.
std::optional<std::pair<std::string, std::string>> split_uri_scheme(std::string_view address);
// "http://zibtv.*": the addresses one protocol answers.
std::string protocol_filter(std::string_view scheme, std::string_view name);

bool is_http_token(std::string_view text);
bool is_valid_header_value(std::string_view value);     // no control byte but tab, no DEL
bool is_sendable_header_value(std::string_view value);  // tab or visible ASCII only
bool is_valid_http_address(std::string_view address);

// The handler's request, or the HttpError that earns the caller a 400 "Bad Request".
Result<HttpRequest, WebviewHostError> build_protocol_request(const IncomingRequest& in, std::string_view scheme,
                                                             std::string_view name);
WireResponse protocol_response(HttpResponse response);
WireResponse bad_request(const WebviewHostError& error);

// Answers one request once. A responder dropped unanswered sends 500 rather than leaving the
// page's request open.
class Responder {
 public:
  using Send = std::function<void(WireResponse)>;
  explicit Responder(Send send);
  void respond(HttpResponse response) const;
  bool answered() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

using ProtocolHandler = std::function<void(const std::string& webview_id, HttpRequest request, Responder responder)>;

// The protocol table of one web view, in registration order.
class ProtocolTable {
 public:
  ProtocolTable(std::string webview_id, std::string scheme) : id_(std::move(webview_id)), scheme_(std::move(scheme)) {}
  HostStatus add(std::string name, ProtocolHandler handler);
  bool has(std::string_view name) const;
  const std::string& scheme() const { return scheme_; }
  std::vector<std::string> names() const;

  // Hands `in` to the first protocol whose prefix begins its address. False when none does
  // (the request is not ours to answer); otherwise `send` is called exactly once.
  bool dispatch(const IncomingRequest& in, Responder::Send send) const;

 private:
  std::string id_;
  std::string scheme_;
  std::vector<std::pair<std::string, ProtocolHandler>> protocols_;
};

}  // namespace zib::webview
