/*
 * Builds the table by search: build_phf supplies one candidate hash key after another, and try_key
 * places all keys under it or gives up. Within a try, keys are hashed once and grouped into
 * buckets, then each bucket looks for a displacement pair that sends its members to free slots.
 * Buckets share the `taken` map, so later ones must fit around earlier ones.
 */
#include "manifest/tools/phf_build.h"

#include <algorithm>
#include <numeric>

namespace zib::manifest {
namespace {

constexpr std::size_t kKeysPerBucket = 5;

std::uint64_t splitmix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::optional<PhfLayout> try_key(const std::vector<std::string>& keys, std::uint64_t hash_key) {
  const std::size_t n = keys.size();
  PhfLayout out;
  out.hash_key = hash_key;
  out.slot_of.assign(n, 0);
  if (n == 0) return out;
  // Rounds up, so 11 keys give (11 + 4) / 5 = 3 buckets.
  const std::size_t buckets = (n + kKeysPerBucket - 1) / kKeysPerBucket;
  std::vector<PhfHashes> hashes(n);
  std::vector<std::vector<std::size_t>> members(buckets);
  for (std::size_t i = 0; i < n; ++i) {
    hashes[i] = phf_hashes(keys[i], hash_key);
    members[hashes[i].g % buckets].push_back(i);
  }
  std::vector<std::size_t> order(buckets);
  std::iota(order.begin(), order.end(), 0);
  // Large buckets are hardest to fit, so they go while most slots are free. The stable sort keeps
  // equal sizes in index order, which keeps the result repeatable.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return members[a].size() > members[b].size(); });

  out.pairs.assign(buckets, Displacement{0, 0});
  std::vector<bool> taken(n, false);
  std::vector<std::size_t> tried;
  for (std::size_t b : order) {
    const auto& keys_here = members[b];
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        Displacement d{d1, d2};
        tried.clear();
        bool ok = true;
        for (std::size_t k : keys_here) {
          std::size_t slot = phf_slot(hashes[k], d, n);
          // `tried` catches two members of this bucket meeting in one slot. `taken` changes only
          // once the whole bucket fits, so a failed pair leaves nothing to undo.
          if (taken[slot] || std::find(tried.begin(), tried.end(), slot) != tried.end()) {
            ok = false;
            break;
          }
          tried.push_back(slot);
        }
        if (!ok) continue;
        for (std::size_t j = 0; j < keys_here.size(); ++j) {
          taken[tried[j]] = true;
          out.slot_of[keys_here[j]] = tried[j];
        }
        out.pairs[b] = d;
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<PhfLayout> build_phf(const std::vector<std::string>& keys, std::uint64_t first_key, int attempts) {
  std::uint64_t state = first_key;
  std::uint64_t key = first_key;
  for (int i = 0; i < attempts; ++i) {
    // The first try uses `first_key` itself; later ones use mixed values drawn from `state`.
    if (auto layout = try_key(keys, key)) return layout;
    key = splitmix(state);
  }
  return std::nullopt;
}

}  // namespace zib::manifest
