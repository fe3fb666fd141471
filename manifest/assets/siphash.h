// SipHash with 128-bit output, the hash behind the asset table's perfect-hash lookup. The
// build tool and the program share it, so both place every key on the same entry.
#pragma once
#include <cstdint>
#include <string_view>

namespace zib::manifest {

struct Hash128 {
  std::uint64_t h1;
  std::uint64_t h2;
};

// SipHash-c-d with the 128-bit finalisation; c = 1, d = 3 for the table.
Hash128 siphash128(std::uint64_t k0, std::uint64_t k1, std::string_view data, int c_rounds = 1, int d_rounds = 3);
// The 64-bit form, kept for the reference vectors.
std::uint64_t siphash64(std::uint64_t k0, std::uint64_t k1, std::string_view data, int c_rounds, int d_rounds);

}  // namespace zib::manifest
