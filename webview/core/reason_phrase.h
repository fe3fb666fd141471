// Standard HTTP reason phrases.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace zib::webview {
// The registered phrase of `status`, or nothing when it has none.
std::optional<std::string_view> standard_reason(std::uint16_t status);
// What a response is sent with: the standard phrase, else "OK".
std::string_view reason_phrase(std::uint16_t status);
}  // namespace zib::webview
