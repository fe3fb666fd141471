// Which connected addresses are inside the machine or its networks: a public server may not
// send the page's requests there by a redirect, nor provider data name them.
#pragma once
#include <string_view>

namespace zib::http {

// Where an address leads: the internet, the networks the machine is on, or the machine itself.
enum class Reach { Public, Network, Loopback };

// Loopback (127/8, ::1) and unspecified (0.0.0.0, ::, which reach this machine) addresses are
// Loopback. Private (10/8, 172.16/12, 192.168/16, fc00::/7), link-local (169.254/16,
// fe80::/10), shared (100.64/10), protocol-assignment (192.0.0/24), benchmarking (198.18/15),
// multicast (224/4, ff00::/8), broadcast and site-local addresses are Network. IPv4 inside
// IPv6 (mapped, NAT64 64:ff9b::/96, 6to4 2002::/16) counts by its IPv4 part. A text that is
// no address counts as Loopback, so a doubt refuses.
Reach address_reach(std::string_view ip);
inline bool is_private_address(std::string_view ip) { return address_reach(ip) != Reach::Public; }

}  // namespace zib::http
