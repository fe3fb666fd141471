/*
 * Sorts a numeric address into Public, Network or Loopback by its leading bytes. address_reach()
 * parses the text as IPv4, then as IPv6, and passes an IPv4 address found inside an IPv6 one to
 * v4_reach(), so both spellings get the same answer.
 */
#include "platform/services/http/address_class.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace zib::http {
namespace {

Reach v4_reach(const std::uint8_t* a) {
  if (a[0] == 0 || a[0] == 127) return Reach::Loopback;
  // The masks keep the prefix bits: 172.20.x.x gives 20 & 0xF0 = 16 and is Network, while
  // 172.32.x.x gives 32 and is Public.
  bool network = a[0] == 10 || (a[0] == 100 && (a[1] & 0xC0) == 64) || (a[0] == 169 && a[1] == 254) ||
                 (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168) ||
                 (a[0] == 192 && a[1] == 0 && a[2] == 0) || (a[0] == 198 && (a[1] & 0xFE) == 18) ||
                 (a[0] & 0xF0) == 224 || (a[0] == 255 && a[1] == 255 && a[2] == 255 && a[3] == 255);
  return network ? Reach::Network : Reach::Public;
}

bool all_zero(const std::uint8_t* a, int n) {
  for (int i = 0; i < n; ++i)
    if (a[i] != 0) return false;
  return true;
}

}  // namespace

Reach address_reach(std::string_view ip) {
  // inet_pton needs a terminated string, which a view does not promise.
  std::string text(ip);
  std::array<std::uint8_t, 16> a{};
  if (::inet_pton(AF_INET, text.c_str(), a.data()) == 1) return v4_reach(a.data());
  if (::inet_pton(AF_INET6, text.c_str(), a.data()) != 1) return Reach::Loopback;
  if (all_zero(a.data(), 10) && a[10] == 0xFF && a[11] == 0xFF) return v4_reach(a.data() + 12);  // ::ffff:a.b.c.d
  if (all_zero(a.data(), 15) && a[15] <= 1) return Reach::Loopback;                              // :: and ::1
  // The eight bytes not listed are zero, so the comparison covers the whole 96-bit prefix.
  static constexpr std::uint8_t kNat64[12] = {0x00, 0x64, 0xFF, 0x9B};                           // 64:ff9b::/96
  if (std::equal(kNat64, kNat64 + 12, a.data())) return v4_reach(a.data() + 12);
  if (a[0] == 0x20 && a[1] == 0x02) return v4_reach(a.data() + 2);   // 2002:a.b.c.d::/48, 6to4
  if ((a[0] & 0xFE) == 0xFC) return Reach::Network;                  // fc00::/7, unique local
  if (a[0] == 0xFE && (a[1] & 0xC0) == 0x80) return Reach::Network;  // fe80::/10, link-local
  if (a[0] == 0xFE && (a[1] & 0xC0) == 0xC0) return Reach::Network;  // fec0::/10, the old site-local
  if (a[0] == 0xFF) return Reach::Network;                           // ff00::/8, multicast
  return Reach::Public;
}

}  // namespace zib::http
