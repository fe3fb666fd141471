#include "platform/services/http/address_class.h"

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <string>

namespace zib::http {
namespace {

bool private_v4(const std::uint8_t* a) {
  return a[0] == 0 || a[0] == 10 || a[0] == 127 || (a[0] == 100 && (a[1] & 0xC0) == 64) ||
         (a[0] == 169 && a[1] == 254) || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168);
}

}  // namespace

bool is_private_address(std::string_view ip) {
  std::string text(ip);
  std::array<std::uint8_t, 16> a{};
  if (::inet_pton(AF_INET, text.c_str(), a.data()) == 1) return private_v4(a.data());
  if (::inet_pton(AF_INET6, text.c_str(), a.data()) != 1) return true;
  bool zero_head = true;
  for (int i = 0; i < 10; ++i) zero_head = zero_head && a[i] == 0;
  if (zero_head && a[10] == 0xFF && a[11] == 0xFF) return private_v4(a.data() + 12);  // ::ffff:a.b.c.d
  bool zero_until_last = zero_head && a[10] == 0 && a[11] == 0 && a[12] == 0 && a[13] == 0 && a[14] == 0;
  if (zero_until_last && a[15] <= 1) return true;          // :: and ::1
  if ((a[0] & 0xFE) == 0xFC) return true;                  // fc00::/7, unique local
  if (a[0] == 0xFE && (a[1] & 0xC0) == 0x80) return true;  // fe80::/10, link-local
  if (a[0] == 0xFE && (a[1] & 0xC0) == 0xC0) return true;  // fec0::/10, the old site-local
  return false;
}

}  // namespace zib::http
