// The two files mpv is given beside its command line: our key bindings and the script that
// holds mpv's subtitle choice to the languages asked for.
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

// On a loaded file: a subtitle track in none of the languages asked for goes (mpv 0.35 has no
// --subs-fallback and takes a track marked default whatever its language; a forced one in the
// audio's language stays, as newer mpvs keep it); and where subtitles are wanted whatever the
// audio, a forced track gives way to the full one in its language.
inline constexpr std::string_view kSubtitleScript =
    "local function asked(lang)\n"
    "  for _, l in ipairs(mp.get_property_native(\"slang\") or {}) do\n"
    "    if lang and l:lower() == lang:lower() then return true end\n"
    "  end\n"
    "  return false\n"
    "end\n"
    "mp.register_event(\"file-loaded\", function()\n"
    "  local sub = mp.get_property_native(\"current-tracks/sub\")\n"
    "  if not sub then return end\n"
    "  local audio = mp.get_property_native(\"current-tracks/audio\")\n"
    "  local own = sub.forced and sub.lang and audio and audio.lang == sub.lang\n"
    "  if not asked(sub.lang) and not own then\n"
    "    mp.set_property(\"sid\", \"no\")\n"
    "    return\n"
    "  end\n"
    "  if not sub.forced or not mp.get_property_bool(\"subs-with-matching-audio\") then return end\n"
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
