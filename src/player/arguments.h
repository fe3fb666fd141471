// mpv's command line for one playback, built from the page's arguments and what the
// launcher prepared (support files, the IPC socket, what this mpv understands). The address
// is never on it: any local user can read a command line, and provider addresses carry the
// account's password. mpv starts idle and gets the address as a command on descriptor 3.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zib::player {

struct ArgumentInputs {
  std::optional<double> resume_at;
  std::optional<std::uint32_t> cache_secs;
  std::optional<std::string> audio_languages;
  std::optional<std::string> subtitle_languages;  // empty: subtitles off ("--sid=no")
  bool subtitles_if_foreign = false;
  bool subs_fallback_known = true;             // Debian's mpv 0.35 has no --subs-fallback
  std::optional<std::string> script_path;      // the written subtitle script
  std::optional<std::string> input_conf_path;  // the written key bindings
  std::optional<std::string> ipc_path;         // the IPC socket, when its folder is private
};

std::vector<std::string> build_arguments(const ArgumentInputs& in);

// The descriptor mpv reads its first commands from, and what is written to it: no events
// (nobody reads them), then the address, exactly as received.
inline constexpr int kCommandFd = 3;
std::string load_commands(const std::string& url);

// Comma-separated lower-case language codes of two or three letters, 60 bytes at most. The
// lists come from saved and synced state and end up on mpv's command line.
bool language_list_valid(std::string_view list);

// "--start=<seconds>" for a resume time from 30 s to seven days, rounded half to even.
std::optional<std::string> start_argument(std::optional<double> resume_at);

// The cache length: 10 s by default, at least 1, at most 300.
std::uint32_t cache_seconds(std::optional<std::uint32_t> cache_secs);

// Whether the subtitle arguments name --subs-fallback, and want the script that enforces it
// where mpv lacks it: a language list does; "off" is "--sid=no" on every mpv.
bool uses_subs_fallback(const std::optional<std::string>& subtitle_languages);
bool wants_subtitle_script(const std::optional<std::string>& subtitle_languages);

}  // namespace zib::player
