// The check of a stream address before mpv gets it, with the sentences the page receives.
#pragma once
#include <string>

#include "platform/core/result.h"

namespace zib::player {

inline constexpr const char* kInvalidStreamUrl = "Invalid stream URL";
inline constexpr const char* kUnsupportedStreamUrl = "Unsupported stream URL";

// "Invalid stream URL" for a text that is no URL, or one with control characters or
// surrounding spaces (a URL parser would quietly drop those, while mpv gets the raw text);
// "Unsupported stream URL" for a scheme other than http, https, rtsp, rtmp, rtp and udp, or
// an address without a host.
Status check_stream_address(const std::string& url);

}  // namespace zib::player
