/*
 * Checks the textual form of an id position by position, accepting digits of either case, without
 * looking at UUID version or variant bits.
 */
#include "src/player/playback_id.h"

#include <array>
#include <cstddef>

namespace zib::player {

bool is_playback_id(std::string_view id) {
  // Offsets count from zero: 8, then 8 + 1 + 4 = 13, 18 and 23.
  constexpr std::array<std::size_t, 4> kDashes{8, 13, 18, 23};
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    char c = id[i];
    bool dash_here = i == kDashes[0] || i == kDashes[1] || i == kDashes[2] || i == kDashes[3];
    if (dash_here) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace zib::player
