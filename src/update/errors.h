// The short fixed texts the update commands fail with; the page maps each to its message.
#pragma once
#include <string>

namespace zib::update::token {
inline constexpr const char* kStorage = "storage";
inline constexpr const char* kNetwork = "network";
inline constexpr const char* kSignature = "signature";
inline constexpr const char* kInstall = "install";
inline constexpr const char* kRefused = "refused";
// "HTTP 503": the code alone, no reason phrase.
inline std::string http_status(long code) { return "HTTP " + std::to_string(code); }
}  // namespace zib::update::token
