/*
 * Sends commands to a complete application and checks the replies. The tests cover name lookup,
 * exact argument error texts, the thread an answer comes from, and answers while the workers are
 * blocked; the last one calls the link filter directly. The thread test builds its own Invocation
 * instead of using the call helpers, because it has to see where its resolver runs.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "manifest/app_context.h"
#include "platform/tests/test_app.h"
#include "src/lib/dispatcher.h"
#include "src/lib/run_application.h"

namespace zib {
namespace {

// Called once per test, so no test sees player state left in another's application.
std::unique_ptr<App> make_app() {
  AppBuilder builder("0123456789abcdefghij");
  auto ctx = manifest::build_app_context();
  ctx.info.identifier = "app.zibtv.dispatchertest";
  return assemble_application(builder, ctx);
}

TEST(Dispatcher, NamesAreExactAndCaseSensitive) {
  auto app = make_app();
  // The near misses include one letter less and one letter more than a real name, so a prefix
  // match in either direction would show up here.
  for (const char* name : {"Stop_mpv", "stop_mpv ", "stop_mp", "STOP_MPV", "open_linK", "desktop_update_kinds"}) {
    auto a = testing::call(*app, name);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, std::string("Command ") + name + " not found");
  }
}

TEST(Dispatcher, DesktopUpdateKindIgnoresArguments) {
  auto app = make_app();
  // Neither a bare number nor raw bytes is an error here: the command succeeds whatever the shape
  // of its arguments.
  for (const Json& args : {Json::object(), Json(5), Json{{"x", 1}}}) {
    auto a = testing::call(*app, "desktop_update_kind", args);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.value, "linux-x64");
  }
  auto bytes = testing::call_bytes(*app, "desktop_update_kind", Bytes{1, 2});
  EXPECT_EQ(bytes.value, "linux-x64");
}

TEST(Dispatcher, StopWithoutPlaybackSucceeds) {
  auto app = make_app();
  auto a = testing::call(*app, "stop_mpv");
  EXPECT_TRUE(a.ok);
  // Nothing to stop is a success with a null answer, so a caller may send the command without
  // knowing whether a player runs.
  EXPECT_TRUE(a.value.is_null());
}

TEST(Dispatcher, ArgumentErrorsInReadingOrder) {
  auto app = make_app();
  const std::string uuid = "6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7f";
  struct Case {
    const char* command;
    Json args;
    std::string error;  // empty: the arguments were accepted
  };
  // Cases with two faults fix the order: with `resumeAt` "90" and `cacheSecs` -1 the error names
  // `resumeAt`, so it is read first. A body that is not an object counts as a missing key.
  // 4294967296 is one more than a u32 can hold. `link refused` shows that the argument was
  // accepted and the address itself turned down.
  const std::vector<Case> cases = {
      {"open_link", Json::object(),
       "invalid args `url` for command `open_link`: command open_link missing required key url"},
      {"open_link", Json(5), "invalid args `url` for command `open_link`: command open_link missing required key url"},
      {"open_link", Json{{"url", 5}},
       "invalid args `url` for command `open_link`: invalid type: integer `5`, expected a string"},
      {"open_link", Json{{"url", nullptr}},
       "invalid args `url` for command `open_link`: invalid type: null, expected a string"},
      {"open_link", Json{{"url", "ftp://x"}}, "link refused"},
      {"open_link", Json{{"url", "mailto:a@example.com?attach=/etc/passwd"}}, "link refused"},
      {"play_with_mpv", Json{{"playbackId", uuid}},
       "invalid args `url` for command `play_with_mpv`: command play_with_mpv missing required key url"},
      {"play_with_mpv", Json{{"url", "http://h/a"}},
       "invalid args `playbackId` for command `play_with_mpv`: command play_with_mpv missing required key playbackId"},
      {"play_with_mpv", Json{{"url", "http://h/a"}, {"playbackId", uuid}, {"resumeAt", "90"}, {"cacheSecs", -1}},
       "invalid args `resumeAt` for command `play_with_mpv`: invalid type: string \"90\", expected f64"},
      {"play_with_mpv", Json{{"url", "http://h/a"}, {"playbackId", uuid}, {"cacheSecs", -1}},
       "invalid args `cacheSecs` for command `play_with_mpv`: invalid value: integer `-1`, expected u32"},
      {"play_with_mpv", Json{{"url", "http://h/a"}, {"playbackId", uuid}, {"cacheSecs", 4294967296ull}},
       "invalid args `cacheSecs` for command `play_with_mpv`: invalid value: integer `4294967296`, expected u32"},
      {"play_with_mpv", Json{{"url", "http://h/a"}, {"playbackId", uuid}, {"cacheSecs", 2.5}},
       "invalid args `cacheSecs` for command `play_with_mpv`: invalid type: floating point `2.5`, expected u32"},
      {"play_with_mpv", Json{{"url", "http://h/a"}, {"playbackId", uuid}, {"audioLanguages", true}},
       "invalid args `audioLanguages` for command `play_with_mpv`: invalid type: boolean `true`, expected a string"},
      {"play_with_mpv", Json{{"url", "http://h/a"}, {"playbackId", uuid}, {"subtitleLanguages", Json::array()}},
       "invalid args `subtitleLanguages` for command `play_with_mpv`: invalid type: sequence, expected a string"},
      {"play_with_mpv", Json{{"url", "http://h/a"}, {"playbackId", uuid}, {"subtitlesIfForeign", "yes"}},
       "invalid args `subtitlesIfForeign` for command `play_with_mpv`: invalid type: string \"yes\", expected a boolean"},
  };
  for (const auto& c : cases) {
    auto a = testing::call(*app, c.command, c.args);
    EXPECT_FALSE(a.ok) << c.args.dump();
    EXPECT_EQ(a.value, c.error) << c.args.dump();
  }
  // A bytes payload gets its own wording, distinct from that of a missing key.
  auto bytes = testing::call_bytes(*app, "open_link", Bytes{1});
  EXPECT_EQ(bytes.value,
            "invalid args `url` for command `open_link`: command open_link expected a value for key url but the IPC "
            "call used a bytes payload");
}

TEST(Dispatcher, ValidPlayArgumentsReachTheLauncher) {
  auto app = make_app();
  // Optional arguments may be absent, null or an empty string, and the integer 90 is accepted
  // where a floating-point number is expected.
  for (const Json& extra : {Json::object(), Json{{"resumeAt", 90}, {"cacheSecs", nullptr}},
                            Json{{"subtitleLanguages", ""}, {"subtitlesIfForeign", false}}}) {
    Json args{{"url", "not a url"}, {"playbackId", "6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7f"}};
    args.update(extra);
    auto a = testing::call(*app, "play_with_mpv", args);
    ASSERT_TRUE(a.value.is_string());
    // rfind from position 0 is a starts-with test: it returns 0 just when the text begins with
    // `invalid args`. The address is unusable, so a refusal is fine as long as it comes from after
    // argument reading.
    EXPECT_NE(a.value.get<std::string>().rfind("invalid args", 0), 0u) << a.value;
  }
}

// The player and link commands wait on child processes: they answer from a runtime task,
// never from the thread that delivered the call (the main thread in the program).
TEST(Dispatcher, PlayerAndLinkCommandsRunAsTasks) {
  auto app = make_app();
  const Json uuid = "6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7f";
  for (const auto& [command, args] :
       std::vector<std::pair<std::string, Json>>{{"stop_mpv", Json::object()},
                                                 {"open_link", Json{{"url", "ftp://x"}}},
                                                 {"play_with_mpv", Json{{"url", "not a url"}, {"playbackId", uuid}}}}) {
    std::promise<std::thread::id> answered_on;
    Invocation inv;
    inv.command = command;
    inv.args.body = args;
    inv.resolver = Resolver([&](Reply) { answered_on.set_value(std::this_thread::get_id()); });
    app->invoke(std::move(inv));
    // An answer given before this line is not lost: the promise keeps it until the future is
    // taken.
    auto done = answered_on.get_future();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready) << command;
    // This thread is still running, so the answering thread cannot have the same id by reuse.
    EXPECT_NE(done.get(), std::this_thread::get_id()) << command;
  }
}

// An update download may take minutes: it never waits for, nor holds, a runtime worker.
TEST(Dispatcher, UpdateCommandsAnswerWhileEveryWorkerIsBusy) {
  auto app = make_app();
  testing::WorkerGate gate;
  gate.hold(app->runtime(), 16);  // more than the runtime ever has
  // Nothing listens on the discard port: each call fails at once, but it must be answered.
  const std::string address = "https://127.0.0.1:9/zibtv";
  auto apk = testing::call(*app, "download_update", Json{{"url", address + ".apk"}});
  // `answered` is checked and not `ok`, as the download is bound to fail. An expectation does not
  // leave the test, so `gate.open()` is still reached and frees the workers.
  EXPECT_TRUE(apk.answered);
  auto install = testing::call(*app, "install_desktop_update", Json{{"urls", {address + ".run"}}, {"signature", "x"}});
  EXPECT_TRUE(install.answered);
  gate.open();
}

TEST(OpenLink, SchemeAndCharacterTests) {
  struct Case {
    std::string url;
    bool allowed;
  };
  // Schemes are matched exactly, in lower case and with their slashes; after that a space or
  // accented letters pass, and so does nothing at all.
  std::vector<Case> cases = {
      {"https://", true},
      {"http://", true},
      {"mailto:", true},
      {"https://example.org/a b", true},
      {"https://exämple.org/é", true},
      {"HTTPS://example.org", false},
      {"Http://x", false},
      {"ftp://example.org", false},
      {"file:///etc/passwd", false},
      {"", false},
      {"http:/", false},
      {"https:/", false},
      {"javascript:alert(1)", false},
  };
  // The string is built with an explicit length so that the zero character is part of it instead
  // of ending it.
  for (unsigned c = 0; c <= 0x1F; ++c) cases.push_back({"https://a/" + std::string(1, static_cast<char>(c)), false});
  cases.push_back({"https://a/\x7f", false});
  // The C1 controls U+0080 to U+009F take two bytes in UTF-8: U+0085 is C2 85. The lead byte C2 is
  // no ground for refusal by itself, as the case after the loop shows.
  for (unsigned c = 0x80; c <= 0x9F; ++c) {
    std::string s = "https://a/";
    s += static_cast<char>(0xC2);
    s += static_cast<char>(c);
    cases.push_back({s, false});
  }
  cases.push_back({"https://a/\xC2\xA0", true});  // U+00A0 is past the C1 range
  for (const auto& c : cases) EXPECT_EQ(link_allowed(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace zib
