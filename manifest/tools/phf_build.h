// Chooses a hash key and displacement pairs that give every key its own slot (the lookup is
// manifest/assets/phf.h). Deterministic: the same keys give the same table.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "manifest/assets/phf.h"

namespace zib::manifest {

struct PhfLayout {
  std::uint64_t hash_key = 0;
  std::vector<Displacement> pairs;   // ceil(keys / 5) of them
  std::vector<std::size_t> slot_of;  // slot_of[i]: where keys[i] goes
};

// Keys must be distinct. Tries hash keys from `first_key` on; nothing only if every try of
// `attempts` fails (practically never).
std::optional<PhfLayout> build_phf(const std::vector<std::string>& keys, std::uint64_t first_key, int attempts = 256);

}  // namespace zib::manifest
