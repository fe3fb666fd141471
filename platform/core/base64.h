// Standard base64 (RFC 4648, with padding).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/invocation.h"

namespace zib {
std::string base64_encode(const std::uint8_t* data, std::size_t size);
inline std::string base64_encode(const Bytes& bytes) { return base64_encode(bytes.data(), bytes.size()); }
// Nothing when a character lies outside the alphabet, when one follows a '=', or when there are
// more than two '='.
std::optional<Bytes> base64_decode(std::string_view text);
}  // namespace zib
