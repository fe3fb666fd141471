/*
 * Pins down what mpv is given at its start and in its load command. Tables feed start times, cache
 * lengths, language lists and whole input sets to the builders and compare the results with
 * literal arguments. Two helpers add the shared opening and closing arguments, so a case names
 * just what its own inputs contribute. Whole vectors are compared, so the order of arguments
 * counts as much as their text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/json.h"
#include "src/player/arguments.h"

namespace zib::player {
namespace {

using Args = std::vector<std::string>;

// The commas belong to the value: all four reconnect settings travel as a single argument.
const char* kLavf =
    "--stream-lavf-o=reconnect=1,reconnect_streamed=1,reconnect_on_network_error=1,reconnect_delay_max=5";

// The fixed head with a given cache length.
Args head(const std::string& cache) {
  Args a = {"--fs", "--hwdec=auto", "--cache=yes", "--cache-secs=" + cache};
  a.insert(a.end(), {kLavf, "--ytdl=no", "--no-terminal", "--msg-level=all=no", "--idle=once"});
  return a;
}

// Takes the head by value and extends the copy. The descriptor argument must come last, after
// whatever the case adds.
Args with_tail(Args a, const Args& middle) {
  a.insert(a.end(), middle.begin(), middle.end());
  a.push_back("--input-ipc-client=fd://3");
  return a;
}

TEST(MpvArguments, StartTimeRoundingAndBounds) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::optional<double> resume_at;
    std::optional<std::string> start;
  };
  // The bounds apply to the value before rounding. So 29.5 is refused although it would round to
  // 30, and 604800.5 is refused although half to even would bring it down to 604800, while
  // 604799.5 is inside and rounds up to that limit. Negative, infinite and NaN times give no
  // argument at all.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt}, {29.9, std::nullopt},
      {29.5, std::nullopt},  // would round to 30, but is below it
      {30.0, "--start=30"},         {30.4, "--start=30"},
      {30.5, "--start=30"},  // half to even
      {31.5, "--start=32"},         {90, "--start=90"},
      {3599.5, "--start=3600"},     {604799.5, "--start=604800"},
      {604800.0, "--start=604800"}, {604800.5, std::nullopt},
      {-40, std::nullopt},          {inf, std::nullopt},
      {-inf, std::nullopt},         {std::nan(""), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(start_argument(c.resume_at), c.start) << (c.resume_at ? std::to_string(*c.resume_at) : "none");
  }
}

TEST(MpvArguments, CacheLengthDefaultAndBounds) {
  struct Case {
    std::optional<std::uint32_t> given;
    std::uint32_t used;
  };
  // Values outside 1 to 300 are moved to the nearer bound, not refused: 0 becomes 1 and 301
  // becomes 300. The last case is the largest value the type can hold.
  const std::vector<Case> cases = {
      {std::nullopt, 10}, {0, 1}, {1, 1}, {10, 10}, {299, 299}, {300, 300}, {301, 300}, {4294967295u, 300},
  };
  for (const auto& c : cases) {
    // Nothing but the cache length is set, so the expected middle part is empty.
    ArgumentInputs in;
    in.cache_secs = c.given;
    EXPECT_EQ(build_arguments(in), with_tail(head(std::to_string(c.used)), {}));
  }
}

TEST(MpvArguments, LanguageLists) {
  struct Case {
    std::string list;
    bool valid;
  };
  // An entry is two or three lower-case letters, and single commas separate entries. The last two
  // lists have sixteen entries and fifteen commas each: 13 * 3 + 3 * 2 + 15 = 60 bytes, and 14 * 3
  // + 2 * 2 + 15 = 61. Only the length tells them apart, which places the limit at 60.
  const std::vector<Case> cases = {
      {"fr", true},
      {"fr,fre,fra", true},
      {"de,ger,deu,en,eng", true},
      {"FR,FRE,FRA", false},
      {"", false},
      {"f", false},
      {"fr,", false},
      {",fr", false},
      {"fr,,en", false},
      {"fren", false},
      {"fr en", false},
      {"fr;en", false},
      {"fr\",en", false},
      {"fr'..", false},
      {"fr\nen", false},
      {"pt-br", false},
      {"e1", false},
      {"abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,de,de,de", true},    // 60 bytes
      {"abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,de,de", false},  // 61 bytes
  };
  for (const auto& c : cases) EXPECT_EQ(language_list_valid(c.list), c.valid) << c.list;
}

TEST(MpvArguments, FullTable) {
  // The paths are filled in for every case, so an argument missing from a result is missing
  // because of the languages or flags, unless the case itself clears a path.
  ArgumentInputs base;
  base.script_path = "/data/zibtv-subtitles.lua";
  base.input_conf_path = "/data/mpv-input.conf";
  base.ipc_path = "/run/zibtv-mpv-id";
  const Args files_tail = {"--input-conf=/data/mpv-input.conf", "--input-ipc-server=/run/zibtv-mpv-id"};

  struct Case {
    const char* name;
    std::function<void(ArgumentInputs&)> setup;
    Args middle;  // between the fixed head and the support-file arguments
    bool files = true;
  };
  const std::string sixty_one = "abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,abc,de,de";
  const std::vector<Case> cases = {
      {"nothing optional", [](ArgumentInputs&) {}, {}},
      {"resume and audio",
       [](ArgumentInputs& in) {
         // 95.5 lies halfway between two whole seconds and goes to the even one, 96.
         in.resume_at = 95.5;
         in.audio_languages = "fr,fre,fra";
       },
       {"--start=96", "--alang=fr,fre,fra"}},
      {"audio in upper case is left out", [](ArgumentInputs& in) { in.audio_languages = "FR"; }, {}},
      {"empty audio is left out", [](ArgumentInputs& in) { in.audio_languages = ""; }, {}},
      {"subtitles off", [](ArgumentInputs& in) { in.subtitle_languages = ""; }, {"--sid=no"}},
      {"subtitles off, --subs-fallback unknown to this mpv",
       [](ArgumentInputs& in) {
         // Switching subtitles off needs just --sid=no, so the result must match the case before,
         // whatever this mpv knows.
         in.subtitle_languages = "";
         in.subs_fallback_known = false;
       },
       {"--sid=no"}},
      {"subtitles always",
       [](ArgumentInputs& in) { in.subtitle_languages = "en,eng"; },
       {"--slang=en,eng", "--subs-with-matching-audio=yes", "--subs-fallback=no",
        "--script=/data/zibtv-subtitles.lua"}},
      {"subtitles if foreign",
       [](ArgumentInputs& in) {
         // The flag changes a single argument: --subs-with-matching-audio turns from yes to no.
         in.subtitle_languages = "en,eng";
         in.subtitles_if_foreign = true;
       },
       {"--slang=en,eng", "--subs-with-matching-audio=no", "--subs-fallback=no", "--script=/data/zibtv-subtitles.lua"}},
      {"subtitles, option unknown to this mpv",
       [](ArgumentInputs& in) {
         // Only --subs-fallback goes; the script stays.
         in.subtitle_languages = "en";
         in.subs_fallback_known = false;
       },
       {"--slang=en", "--subs-with-matching-audio=yes", "--script=/data/zibtv-subtitles.lua"}},
      {"subtitle script not written",
       [](ArgumentInputs& in) {
         // The reverse of the case before: the script argument goes and --subs-fallback stays.
         in.subtitle_languages = "en";
         in.script_path.reset();
       },
       {"--slang=en", "--subs-with-matching-audio=yes", "--subs-fallback=no"}},
      {"61-byte subtitle list", [&](ArgumentInputs& in) { in.subtitle_languages = sixty_one; }, {}},
      {"subtitle list with a quote", [](ArgumentInputs& in) { in.subtitle_languages = "en\",os.exit()"; }, {}},
      {"everything",
       [](ArgumentInputs& in) {
         in.resume_at = 30;
         in.cache_secs = 120;
         in.audio_languages = "de,ger,deu";
         in.subtitle_languages = "fr";
       },
       {"--start=30", "--alang=de,ger,deu", "--slang=fr", "--subs-with-matching-audio=yes", "--subs-fallback=no",
        "--script=/data/zibtv-subtitles.lua"}},
  };
  for (const auto& c : cases) {
    // Each case changes its own copy, so no setting leaks into the next one.
    ArgumentInputs in = base;
    c.setup(in);
    Args middle = c.middle;
    // The support-file arguments follow the case's own and precede the descriptor that with_tail
    // adds.
    middle.insert(middle.end(), files_tail.begin(), files_tail.end());
    // Most cases give no length and get 10, while "everything" gets 120. The clamping has its own
    // test with literal numbers.
    std::string cache = std::to_string(cache_seconds(in.cache_secs));
    EXPECT_EQ(build_arguments(in), with_tail(head(cache), middle)) << c.name;
  }

  // Support files that could not be written, and no private socket folder: their arguments go.
  ArgumentInputs bare;
  bare.subtitle_languages = "fr";
  EXPECT_EQ(build_arguments(bare),
            with_tail(head("10"), {"--slang=fr", "--subs-with-matching-audio=yes", "--subs-fallback=no"}));
}

// The address goes as one JSON text in mpv's load command, exactly as received: an address
// that looks like an option or holds quotes stays one argument of "loadfile".
TEST(MpvArguments, TheLoadCommandCarriesTheAddressExactly) {
  // The fifth address holds a quote, a line feed and a complete quit command. Pasted in without
  // escaping, it would end the load command early and add another line for mpv to obey.
  for (const std::string url : {"http://h/a b?c=d&e", "-http://x", "--script=/tmp/evil.lua", "HTTP://H/%zz",
                                "http://h/\"]}\n{\"command\":[\"quit\"]}", "http://h/\u00e9t\u00e9"}) {
    std::string text = load_commands(url);
    // These two stop the test at once: back() must not be called on an empty string, and the split
    // below would drop a last line without its line feed.
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), '\n');
    std::vector<Json> lines;
    // JSON writes a line feed inside a string as an escape, so a raw one can only end a command.
    // Parsing throws on a broken line, which fails the test.
    for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      lines.push_back(Json::parse(text.substr(at, nl - at)));
    ASSERT_EQ(lines.size(), 2u) << url;
    // Events are switched off first, ahead of the load that would set them off.
    EXPECT_EQ(lines[0], Json({{"command", {"disable_event", "all"}}}));
    EXPECT_EQ(lines[1]["command"], Json::array({"loadfile", url, "replace"})) << url;
  }
}

// An empty list means subtitles off, and an invalid one is treated as if none had been given, so
// neither calls for the script or the fallback option.
TEST(MpvArguments, ScriptOnlyWithALanguageList) {
  EXPECT_TRUE(wants_subtitle_script(std::string("fr")));
  EXPECT_FALSE(wants_subtitle_script(std::string("")));
  EXPECT_FALSE(wants_subtitle_script(std::nullopt));
  EXPECT_FALSE(wants_subtitle_script(std::string("FR")));
  EXPECT_FALSE(uses_subs_fallback(std::string("")));
  EXPECT_TRUE(uses_subs_fallback(std::string("fr")));
  EXPECT_FALSE(uses_subs_fallback(std::nullopt));
  EXPECT_FALSE(uses_subs_fallback(std::string("fr!")));
}

}  // namespace
}  // namespace zib::player
