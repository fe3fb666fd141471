/*
 * Checks that build_phf and phf_lookup agree: the slot the builder gives a key is the slot the
 * lookup computes. It also covers repeatable layouts and the empty key set.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "manifest/assets/phf.h"
#include "manifest/tools/phf_build.h"

namespace zib::manifest {
namespace {

std::vector<std::string> keys_of(std::size_t n) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < n; ++i) keys.push_back("/avatars/name-" + std::to_string(i) + ".svg");
  return keys;
}

TEST(PerfectHash, EveryKeyGetsItsOwnSlotAndIsFoundThere) {
  // 5 and 6 sit on either side of a step in the pair count: (5 + 4) / 5 = 1 and (6 + 4) / 5 = 2.
  for (std::size_t n : {1u, 2u, 5u, 6u, 57u, 400u}) {
    auto keys = keys_of(n);
    auto layout = build_phf(keys, 0xe207de9eb6020399ull);
    ASSERT_TRUE(layout) << n;
    EXPECT_EQ(layout->pairs.size(), (n + 4) / 5) << n;
    // A set drops repeats, so a size of n means that no two keys share a slot.
    std::set<std::size_t> slots(layout->slot_of.begin(), layout->slot_of.end());
    EXPECT_EQ(slots.size(), n) << n;
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_EQ(phf_lookup(keys[i], layout->hash_key, layout->pairs, n), layout->slot_of[i]) << keys[i];
  }
}

TEST(PerfectHash, SameKeysGiveTheSameLayout) {
  auto keys = keys_of(57);
  auto a = build_phf(keys, 7), b = build_phf(keys, 7);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->hash_key, b->hash_key);
  EXPECT_EQ(a->slot_of, b->slot_of);
}

TEST(PerfectHash, AnEmptyMapFindsNothing) {
  auto layout = build_phf({}, 1);
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->pairs.empty());
  // With no entries, 0 is not a usable slot, so a caller must check for an empty table itself.
  EXPECT_EQ(phf_lookup("/index.html", layout->hash_key, layout->pairs, 0), 0u);
}

}  // namespace
}  // namespace zib::manifest
