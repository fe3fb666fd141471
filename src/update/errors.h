// The short fixed texts the update commands fail with; the page maps each to its message.
#pragma once
#include <string>

namespace zib::update::token {
inline constexpr const char* kStorage = "storage";
inline constexpr const char* kNetwork = "network";
inline constexpr const char* kSignature = "signature";
inline constexpr const char* kInstall = "install";
inline constexpr const char* kRefused = "refused";
// The build has no verify key: no package can pass, so none is fetched.
inline constexpr const char* kNoKey = "no update key";
// "HTTP 503": the code alone, no reason phrase.
inline std::string http_status(long code) { return "HTTP " + std::to_string(code); }
}  // namespace zib::update::token
