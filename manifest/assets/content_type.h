// The content type the page's own origin answers a file with.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace zib::manifest {
// From the served file's name, then from its first bytes; "application/octet-stream" when
// neither tells.
std::string content_type_for(std::string_view file_name, std::span<const unsigned char> content);
}  // namespace zib::manifest
