// Host parsing as web browsers do it (WHATWG URL rules), reduced to what the stream address
// check needs: whether a host parses, and whether it is empty. No Unicode IDNA tables are
// carried: international names are checked for what surely fails, nothing more.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zib::player::url {

// The host as the parser keeps it (lower-cased domain, IPv4 or IPv6 text as given), or none
// when the host does not parse. `opaque` is true for schemes without special host rules.
std::optional<std::string> parse_host(std::string_view input, bool opaque);

}  // namespace zib::player::url
