/*
 * Converts between groups of four bytes, read as one big-endian 32-bit number, and five base-85
 * digits, most significant first. Input that does not divide into whole groups is refused, and
 * empty input gives an empty result.
 */
#include "platform/core/z85.h"

#include <array>

namespace zib {
namespace {
constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}

std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    std::array<char, 5> group{};
    // The remainder yields the lowest digit first, so the group fills from the back: bytes 00 00
    // 00 56 are 86 = 1 * 85 + 1, giving "00011".
    for (int d = 4; d >= 0; --d) {
      group[static_cast<std::size_t>(d)] = kAlphabet[value % 85];
      value /= 85;
    }
    out.append(group.data(), group.size());
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> z85_decode(std::string_view text) {
  if (text.size() % 5 != 0) return std::nullopt;
  std::array<int, 256> index{};
  index.fill(-1);
  // The unsigned cast keeps a byte of 0x80 or above from becoming a negative index, here and in
  // the lookup below.
  for (int i = 0; i < 85; ++i) index[static_cast<unsigned char>(kAlphabet[i])] = i;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 5 * 4);
  for (std::size_t i = 0; i < text.size(); i += 5) {
    // Five digits reach 85^5 - 1 = 4437053124, more than 32 bits hold, so the sum is kept in 64
    // bits and checked before it is split.
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      int digit = index[static_cast<unsigned char>(text[i + k])];
      if (digit < 0) return std::nullopt;
      value = value * 85 + static_cast<std::uint64_t>(digit);
    }
    if (value > 0xFFFFFFFFull) return std::nullopt;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  return out;
}

}  // namespace zib
