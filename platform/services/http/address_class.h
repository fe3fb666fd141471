// Which connected addresses are inside the machine or its networks: a public server may not
// send the page's requests there by a redirect.
#pragma once
#include <string_view>

namespace zib::http {

// Loopback, private (10/8, 172.16/12, 192.168/16, fc00::/7), link-local (169.254/16, fe80::/10),
// shared (100.64/10), unspecified and site-local addresses, IPv4-mapped ones by their IPv4
// part. A text that is no address counts as private, so a doubt refuses.
bool is_private_address(std::string_view ip);

}  // namespace zib::http
