#include "src/player/stream_address.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/text.h"
#include "src/player/url_parse.h"

namespace zib::player {

namespace {

// Valid UTF-8 without C0 controls, DEL or C1 controls, and no space at either end.
bool plain_text(std::string_view s) {
  if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) return false;
  return utf8_without_controls(s);
}

bool accepted_scheme(std::string_view scheme) {
  constexpr std::array<std::string_view, 6> kSchemes{"http", "https", "rtsp", "rtmp", "rtp", "udp"};
  for (auto s : kSchemes)
    if (s == scheme) return true;
  return false;
}

}  // namespace

Status check_stream_address(const std::string& url) {
  if (!plain_text(url)) return err(kInvalidStreamUrl);
  auto parsed = url::parse(url);
  if (!parsed) return err(kInvalidStreamUrl);
  if (!accepted_scheme(parsed->scheme) || parsed->hostname.empty()) return err(kUnsupportedStreamUrl);
  return {};
}

}  // namespace zib::player
