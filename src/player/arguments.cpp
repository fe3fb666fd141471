/*
 * Turns one playback's inputs into mpv's argument list, and its address into the JSON commands
 * sent over a descriptor. build_arguments leans on the small checks above it; a start time or
 * language list that fails them is left out and a cache length is clamped, so a bad value costs an
 * option and not the playback. Nothing is kept between calls.
 */
#include "src/player/arguments.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "platform/core/json.h"

namespace zib::player {

namespace {
constexpr double kLatestStart = 604800.0;  // seven days
constexpr double kEarliestStart = 30.0;
constexpr std::uint32_t kDefaultCache = 10;
constexpr std::uint32_t kLongestCache = 300;
constexpr std::size_t kLongestList = 60;
}  // namespace

bool language_list_valid(std::string_view list) {
  if (list.empty() || list.size() > kLongestList) return false;
  std::size_t letters = 0;
  // Runs one step past the end so that the last code is checked as if a comma followed. "en,ger"
  // counts 2 at the comma and 3 at the end and passes; "en," arrives at the end with 0 letters and
  // fails.
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || list[i] == ',') {
      if (letters < 2 || letters > 3) return false;
      letters = 0;
    } else if (list[i] >= 'a' && list[i] <= 'z') {
      ++letters;
    } else {
      return false;
    }
  }
  return true;
}

std::optional<std::string> start_argument(std::optional<double> resume_at) {
  // NaN would slip through the range test below, since both its comparisons are false for NaN.
  if (!resume_at || !std::isfinite(*resume_at)) return std::nullopt;
  // Tested before rounding: 29.9 gives no argument although it would round to 30. Inside the
  // range, 90.5 becomes "--start=90" and 91.5 becomes "--start=92".
  if (*resume_at < kEarliestStart || *resume_at > kLatestStart) return std::nullopt;
  // nearbyint follows the current rounding mode, which is to-nearest-even unless changed.
  int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  double whole = std::nearbyint(*resume_at);
  std::fesetround(mode);
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", whole);
  return std::string("--start=") + text;
}

std::uint32_t cache_seconds(std::optional<std::uint32_t> cache_secs) {
  std::uint32_t n = cache_secs.value_or(kDefaultCache);
  // An explicit 0 becomes 1, not the default of 10.
  if (n == 0) return 1;
  return n > kLongestCache ? kLongestCache : n;
}

bool uses_subs_fallback(const std::optional<std::string>& subtitle_languages) {
  return subtitle_languages && language_list_valid(*subtitle_languages);
}

bool wants_subtitle_script(const std::optional<std::string>& subtitle_languages) {
  return uses_subs_fallback(subtitle_languages);
}

std::vector<std::string> build_arguments(const ArgumentInputs& in) {
  std::vector<std::string> args = {
      "--fs",
      "--hwdec=auto",
      "--cache=yes",
      "--cache-secs=" + std::to_string(cache_seconds(in.cache_secs)),
      "--stream-lavf-o=reconnect=1,reconnect_streamed=1,reconnect_on_network_error=1,reconnect_delay_max=5",
      "--ytdl=no",
      "--no-terminal",
      "--msg-level=all=no",
      "--idle=once",
  };
  if (auto start = start_argument(in.resume_at)) args.push_back(*start);
  if (in.audio_languages && language_list_valid(*in.audio_languages)) args.push_back("--alang=" + *in.audio_languages);
  // Three cases differ here: no value adds nothing and leaves subtitles to mpv, an empty one turns
  // them off, and a valid list such as "ger" adds "--slang=ger" with its companions. An invalid
  // list adds nothing, just like no value.
  if (in.subtitle_languages) {
    const std::string& list = *in.subtitle_languages;
    if (list.empty()) {
      args.push_back("--sid=no");
    } else if (language_list_valid(list)) {
      args.push_back("--slang=" + list);
      args.push_back(std::string("--subs-with-matching-audio=") + (in.subtitles_if_foreign ? "no" : "yes"));
      if (in.subs_fallback_known) args.push_back("--subs-fallback=no");
      if (wants_subtitle_script(in.subtitle_languages) && in.script_path) args.push_back("--script=" + *in.script_path);
    }
  }
  if (in.input_conf_path) args.push_back("--input-conf=" + *in.input_conf_path);
  if (in.ipc_path) args.push_back("--input-ipc-server=" + *in.ipc_path);
  // The number must be the one under which the launcher's socket arrives in mpv, or mpv never gets
  // an address to play.
  args.push_back("--input-ipc-client=fd://" + std::to_string(kCommandFd));
  return args;
}

// Each command is one line of JSON, and the newline ends it. dump escapes quotes and line breaks
// inside the address, so an address cannot break out of its string or start a second command.
std::string load_commands(const std::string& url) {
  auto line = [](Json words) { return Json{{"command", std::move(words)}}.dump() + "\n"; };
  return line(Json::array({"disable_event", "all"})) + line(Json::array({"loadfile", url, "replace"}));
}

}  // namespace zib::player
