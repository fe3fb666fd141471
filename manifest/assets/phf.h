// The hash-displace-compress lookup of the asset table: one hash, one displacement pair, one
// comparison. The build tool chooses the hash key and the pairs (manifest/tools/phf_build.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zib::manifest {

struct Displacement {
  std::uint32_t d1;
  std::uint32_t d2;
};

struct PhfHashes {
  std::uint32_t g;  // picks the displacement pair
  std::uint32_t f1;
  std::uint32_t f2;
};

PhfHashes phf_hashes(std::string_view key, std::uint64_t hash_key);

// The slot a key can only be in (compare its key to be sure); none for an empty map.
inline std::size_t phf_slot(const PhfHashes& h, const Displacement& d, std::size_t entries) {
  std::uint32_t mixed = d.d2 + h.f1 * d.d1 + h.f2;  // wraps, as the generator does
  return mixed % entries;
}

// The entry index `key` would occupy, or `entries` (past the end) when the map is empty.
std::size_t phf_lookup(std::string_view key, std::uint64_t hash_key, std::span<const Displacement> pairs,
                       std::size_t entries);

}  // namespace zib::manifest
