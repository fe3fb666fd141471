// Playback identifiers: the UUIDs the page makes for each external playback. They also name
// mpv's IPC socket, so nothing else is accepted.
#pragma once
#include <string_view>

namespace zib::player {

// Eight, four, four, four and twelve hexadecimal digits joined by "-".
bool is_playback_id(std::string_view id);

}  // namespace zib::player
