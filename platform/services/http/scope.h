// The URL scope of the fetch bridge: a request, and every redirect it follows, must match an
// allowed pattern and no denied one. Patterns are "scheme://host[:port][/path]" with "*"
// standing for any run of characters; a pattern without a path admits every path.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/service.h"

namespace zib::http {

bool pattern_matches(std::string_view pattern, const std::string& url);
// Allowed by at least one scope's allow list and denied by none of them.
bool url_allowed(const std::vector<Scope>& scopes, const std::string& url);
std::string scope_refusal(const std::string& url);
// For the program's own addresses ("*.localhost", its page server), never the bridge's to reach.
std::string own_address_refusal(const std::string& url);

}  // namespace zib::http
