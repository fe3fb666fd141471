/*
 * Computes the one slot a key may occupy: a single SipHash gives three 32-bit numbers, the first
 * picks a displacement pair, and phf_slot mixes the other two with it.
 */
#include "manifest/assets/phf.h"

#include "manifest/assets/siphash.h"

namespace zib::manifest {

PhfHashes phf_hashes(std::string_view key, std::uint64_t hash_key) {
  Hash128 h = siphash128(0, hash_key, key);
  return {static_cast<std::uint32_t>(h.h1 >> 32), static_cast<std::uint32_t>(h.h1), static_cast<std::uint32_t>(h.h2)};
}

std::size_t phf_lookup(std::string_view key, std::uint64_t hash_key, std::span<const Displacement> pairs,
                       std::size_t entries) {
  // Either count being zero would make a modulo below divide by zero.
  if (pairs.empty() || entries == 0) return entries;
  PhfHashes h = phf_hashes(key, hash_key);
  return phf_slot(h, pairs[h.g % pairs.size()], entries);
}

}  // namespace zib::manifest
