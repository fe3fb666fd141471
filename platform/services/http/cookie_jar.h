// The persistent cookie jar: cookies that outlive the session, kept in the local folder as
// Netscape-format lines (libcurl's own jar format) in a file only the user can read.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace zib::http {

// True for a cookie line with an expiry; session cookies (expiry 0) end with the program.
bool is_persistent_cookie(std::string_view line);
// The cookie lines of a jar file; nothing when it is missing or unreadable.
std::vector<std::string> read_cookie_jar(const std::filesystem::path& file);
// Writes the persistent cookies among `lines`, atomically, mode 0600.
Status write_cookie_jar(const std::filesystem::path& file, const std::vector<std::string>& lines);

}  // namespace zib::http
