#include <gtest/gtest.h>

#include <set>
#include <string>

#include "manifest/assets/siphash.h"

namespace zib::manifest {
namespace {

// The reference vectors use the key 00..0f and the message 00..(n-1).
constexpr std::uint64_t kK0 = 0x0706050403020100ull, kK1 = 0x0f0e0d0c0b0a0908ull;
std::string message(std::size_t n) {
  std::string m;
  for (std::size_t i = 0; i < n; ++i) m += static_cast<char>(i);
  return m;
}

TEST(SipHash, MatchesTheReferenceVectorsOfSipHash24) {
  EXPECT_EQ(siphash64(kK0, kK1, message(15), 2, 4), 0xa129ca6149be45e5ull);
  EXPECT_EQ(siphash64(kK0, kK1, message(0), 2, 4), 0x726fdb47dd0e0e31ull);
  // 128-bit form, empty message: a3 81 7f 04 ba 25 a8 e6 | 6d f6 72 14 c7 55 02 93 (little-endian halves).
  Hash128 h = siphash128(kK0, kK1, message(0), 2, 4);
  EXPECT_EQ(h.h1, 0xe6a825ba047f81a3ull);
  EXPECT_EQ(h.h2, 0x930255c71472f66dull);
}

TEST(SipHash, EveryMessageLengthAroundTheBlockSizeHashesDifferently) {
  // Tail handling: lengths 0 to 17 cover every partial block.
  std::set<std::uint64_t> seen;
  for (std::size_t n = 0; n <= 17; ++n) seen.insert(siphash128(0, 42, message(n)).h1);
  EXPECT_EQ(seen.size(), 18u);
}

}  // namespace
}  // namespace zib::manifest
