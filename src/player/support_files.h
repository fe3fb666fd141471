// The two files mpv is given beside its command line: our key bindings and the script that
// trades a forced subtitle track for the full one in the same language.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zib::player {

inline constexpr std::string_view kInputConfName = "mpv-input.conf";
inline constexpr std::string_view kSubtitleScriptName = "zibtv-subtitles.lua";

inline constexpr std::string_view kInputConf =
    "ESC quit\n"
    "BS quit\n"
    "ENTER cycle pause\n"
    "KP_ENTER cycle pause\n"
    "LEFT seek -10\n"
    "RIGHT seek 10\n"
    "UP seek 60\n"
    "DOWN seek -60\n"
    "a cycle audio\n"
    "A cycle audio\n"
    "s cycle sub\n"
    "S cycle sub\n";

inline constexpr std::string_view kSubtitleScript =
    "mp.register_event(\"file-loaded\", function()\n"
    "  local sub = mp.get_property_native(\"current-tracks/sub\")\n"
    "  if not sub or not sub.forced then return end\n"
    "  for _, track in ipairs(mp.get_property_native(\"track-list\") or {}) do\n"
    "    if track.type == \"sub\" and not track.forced and track.lang == sub.lang then\n"
    "      mp.set_property_number(\"sid\", track.id)\n"
    "      return\n"
    "    end\n"
    "  end\n"
    "end)\n";

// Writes `contents` to `name` in the local application folder (created when missing),
// replacing what was there. Answers the file's path, or none when any step fails.
std::optional<std::filesystem::path> write_player_file(const std::string& identifier, std::string_view name,
                                                       std::string_view contents);

}  // namespace zib::player
