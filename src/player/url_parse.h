// The part of WHATWG URL parsing that decides whether a text is a URL at all, its scheme and
// its host. Paths, queries and fragments never make a URL fail, so they are not built.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zib::player::url {

struct Parsed {
  std::string scheme;    // lower case, without ":"
  std::string hostname;  // empty when the URL has no host or an empty one
};

// None when a browser's URL parser would throw on `input` (no base URL).
std::optional<Parsed> parse(std::string_view input);

}  // namespace zib::player::url
