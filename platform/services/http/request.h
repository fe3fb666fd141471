// A page's request as the bridge accepts it: `clientConfig` of "plugin:http|fetch", checked
// once here so the network code only sees valid values.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/invocation.h"
#include "platform/core/json.h"
#include "platform/core/result.h"
#include "platform/services/http/url.h"

namespace zib::http {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kFileSubscription = "file:";

struct Request {
  std::string method = "GET";
  std::string url;     // as the page gave it
  HeaderList headers;  // values as bytes on the wire (Latin-1)
  std::optional<Bytes> body;
  std::optional<std::chrono::milliseconds> connect_timeout;
  unsigned max_redirections = 20;
  // The subscription an address from provider data came from: such a request reaches a
  // loopback or private host only when the subscription's own address is on that network.
  // kFileSubscription (a list read from a file, on no network of its own): public hosts only.
  std::optional<UrlParts> subscription;
  // The program's own page server on loopback, never reachable through the bridge (0: none).
  long own_port = 0;
};

// `proxy` and `danger` are accepted and ignored: the proxy comes from the environment and
// certificates are always verified.
Result<Request> parse_client_config(const Json& args);

// Names the bridge sets itself (framing, connection management); a page's value is dropped.
bool is_managed_header(std::string_view lower_name);
std::string lower_ascii(std::string_view text);
// Header bytes as the page's Headers object sees them: each byte one character.
std::string latin1_to_utf8(std::string_view bytes);

}  // namespace zib::http
