// Z85 (ZeroMQ Base-85) encoding of byte blocks whose length is a multiple of four.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zib {
std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> z85_decode(std::string_view text);
}  // namespace zib
