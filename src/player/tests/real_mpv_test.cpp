// Debian's mpv, silenced by an MPV_HOME with null video and audio outputs, playing an
// ffmpeg-made file from a loopback server.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "platform/services/shell.h"
#include "src/player/mpv.h"
#include "src/player/mpv_program.h"
#include "src/player/tests/test_support.h"

namespace zib::player {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kIdentifier = "app.zibtv.realmpv";
const std::string kId = "3d2c1b0a-9f8e-4d7c-b6a5-4e3d2c1b0a9f";

// One request on mpv's IPC socket; its answer line, empty when there was none.
std::string ask_mpv(const fs::path& socket, const std::string& request) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
  timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    // Events may come first; the answer is the line with the request's id.
    while (answer.find("\"request_id\":9") == std::string::npos) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      answer.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  auto at = answer.find("\"request_id\":9");
  if (at == std::string::npos) return {};
  auto start = answer.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  return answer.substr(start, answer.find('\n', at) - start);
}

bool mpv_installed() {
  auto listed = list_options("mpv", 10s);
  return listed && option_listed(*listed, "input-ipc-server");
}

class MpvReal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!mpv_installed()) GTEST_SKIP() << "mpv is not installed";
    media = testing::sample_media();
    if (!media) GTEST_SKIP() << "ffmpeg could not make the test media";
    fs::create_directories(root.path() / "mpv-home");
    std::ofstream(root.path() / "mpv-home" / "mpv.conf") << "vo=null\nao=null\n";
    env.push_back(std::make_unique<testing::ScopedEnv>("MPV_HOME", (root.path() / "mpv-home").string()));
    env.push_back(std::make_unique<testing::ScopedEnv>("XDG_DATA_HOME", (root.path() / "data").string()));
    env.push_back(std::make_unique<testing::ScopedEnv>("XDG_CONFIG_HOME", (root.path() / "config").string()));
    env.push_back(std::make_unique<testing::ScopedEnv>("XDG_RUNTIME_DIR", (root.path() / "run").string()));
    server = std::make_unique<testing::MediaServer>(*media);
    app = testing::make_player_app(kIdentifier);
    state = app->get_state<MpvState>();
    state->poll_interval = 300ms;
    state->ipc_timeout = 2s;
    events = std::make_unique<testing::EventLog>(*app);
  }

  void TearDown() override {
    if (state) {
      (void)stop_player(*state);
      EXPECT_TRUE(wait_for_monitors(*state, 10s));
    }
    while (!env.empty()) env.pop_back();
  }

  zib::testing::Answer play(Json extra = Json::object()) {
    Json args{{"url", server->url()}, {"playbackId", kId}, {"cacheSecs", 10}, {"subtitlesIfForeign", false}};
    args.update(extra);
    return zib::testing::call(*app, "play_with_mpv", args);
  }

  std::vector<Json> progress() const { return events->payloads("mpv-progress"); }
  fs::path socket() const { return root.path() / "run" / kIdentifier / ("zibtv-mpv-" + kId); }

  testing::TempDir root;
  std::optional<fs::path> media;
  std::vector<std::unique_ptr<testing::ScopedEnv>> env;
  std::unique_ptr<testing::MediaServer> server;
  std::unique_ptr<App> app;
  std::shared_ptr<MpvState> state;
  std::unique_ptr<testing::EventLog> events;
};

TEST_F(MpvReal, ReportsProgressThenStopEndsIt) {
  // Language preferences take the path that probes mpv for --subs-fallback, which 0.35 lacks.
  auto a = play({{"audioLanguages", "fr,fre,fra"}, {"subtitleLanguages", "en,eng"}});
  ASSERT_TRUE(a.ok) << a.value;
  {
    // The launch asked this mpv for its options; 0.35 stops at an unknown --subs-fallback, so
    // progress below also shows that the argument was left out where unknown.
    std::lock_guard lock(state->mutex);
    ASSERT_TRUE(state->subs_fallback);
    EXPECT_EQ(state->subs_fallback->second, option_listed(*list_options("mpv", 10s), "subs-fallback"));
  }
  // A loaded machine may report the start position more than once before the clock moves.
  ASSERT_TRUE(testing::eventually(
      [&] {
        auto p = progress();
        return p.size() >= 2 && p.back()["time"].get<double>() > p.front()["time"].get<double>();
      },
      30s));
  auto p = progress();
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i]["playbackId"], kId);
    EXPECT_NEAR(p[i]["duration"].get<double>(), 60.0, 0.5);
    EXPECT_TRUE(p[i]["subtitles"].is_null());  // the file has no subtitle track
    if (i > 0) {
      EXPECT_GE(p[i]["time"].get<double>(), p[i - 1]["time"].get<double>());
    }
  }

  a = zib::testing::call(*app, "stop_mpv");
  ASSERT_TRUE(a.ok);
  ASSERT_TRUE(events->wait_for("mpv-ended", 1, 10s));
  EXPECT_EQ(events->payloads("mpv-ended")[0], Json({{"playbackId", kId}, {"failed", true}}));
  EXPECT_TRUE(testing::eventually([&] { return !fs::exists(socket()); }, 5s));
}

TEST_F(MpvReal, ResumeStartsNearTheResumeTime) {
  ASSERT_TRUE(play({{"resumeAt", 30}}).ok);
  ASSERT_TRUE(events->wait_for("mpv-progress", 1, 30s));
  double t = progress()[0]["time"].get<double>();
  EXPECT_GE(t, 29.0);
  EXPECT_LT(t, 36.0);
}

// What closing the main window does: the hook runs on the destroyed event.
TEST_F(MpvReal, DestroyedMainWindowEndsMpv) {
  ASSERT_TRUE(play({{"subtitleLanguages", ""}}).ok);
  ASSERT_TRUE(events->wait_for("mpv-progress", 1, 30s));
  app->dispatch_window_event("main", WindowEvent{WindowEventKind::Destroyed, {}});
  ASSERT_TRUE(events->wait_for("mpv-ended", 1, 10s));
  EXPECT_EQ(events->payloads("mpv-ended")[0]["playbackId"], kId);
  std::lock_guard lock(state->mutex);
  EXPECT_FALSE(state->session);
}

// The user's own quit (ESC in mpv ends with code 0) is no failure.
TEST_F(MpvReal, QuitByTheUserIsNoFailure) {
  ASSERT_TRUE(play().ok);
  ASSERT_TRUE(events->wait_for("mpv-progress", 1, 30s));
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socket().c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::string quit = "{\"command\":[\"quit\"]}\n";
  ASSERT_EQ(::send(fd, quit.data(), quit.size(), MSG_NOSIGNAL), static_cast<ssize_t>(quit.size()));
  ASSERT_TRUE(events->wait_for("mpv-ended", 1, 10s));
  ::close(fd);
  EXPECT_EQ(events->payloads("mpv-ended")[0], Json({{"playbackId", kId}, {"failed", false}}));
}

// A file whose one subtitle track, in `language`, is marked default: mpv would show it unless
// told not to.
std::optional<fs::path> media_with_subtitles(const fs::path& dir, const std::string& language = "eng") {
  fs::path srt = dir / "subs.srt", out = dir / ("with-subs-" + language + ".mkv");
  std::ofstream(srt) << "1\n00:00:00,000 --> 00:01:00,000\nHello\n";
  auto child = shell::spawn({"ffmpeg",
                             {"-nostdin",
                              "-loglevel",
                              "error",
                              "-y",
                              "-f",
                              "lavfi",
                              "-i",
                              "testsrc=duration=60:size=160x120:rate=25",
                              "-i",
                              srt.string(),
                              "-c:v",
                              "libx264",
                              "-preset",
                              "ultrafast",
                              "-c:s",
                              "srt",
                              "-metadata:s:s:0",
                              "language=" + language,
                              "-disposition:s:0",
                              "default",
                              out.string()},
                             std::nullopt,
                             {},
                             false});
  if (!child || !(*child)->wait().success()) return std::nullopt;
  return out;
}

// "Subtitles off" holds on this mpv, which has no --subs-fallback: its own sid says "no"
// although the file's track is marked default.
TEST_F(MpvReal, SubtitlesOffLeavesTheDefaultTrackOff) {
  auto file = media_with_subtitles(root.path());
  if (!file) GTEST_SKIP() << "ffmpeg could not make the media";
  testing::MediaServer subs(*file);
  Json args{{"url", subs.url()}, {"playbackId", kId}, {"subtitleLanguages", ""}};
  ASSERT_TRUE(zib::testing::call(*app, "play_with_mpv", args).ok);
  ASSERT_TRUE(events->wait_for("mpv-progress", 1, 30s));
  std::string tracks = ask_mpv(socket(), "{\"command\":[\"get_property\",\"track-list\"],\"request_id\":9}\n");
  ASSERT_NE(tracks.find("\"type\":\"sub\""), std::string::npos) << tracks;
  std::string sid = ask_mpv(socket(), "{\"command\":[\"get_property_string\",\"sid\"],\"request_id\":9}\n");
  EXPECT_NE(sid.find("\"data\":\"no\""), std::string::npos) << sid;
}

// A language list never ends on a track in another language, although the file marks it
// default and this mpv has no --subs-fallback: mpv's own sid says so.
TEST_F(MpvReal, ASubtitleTrackInNoLanguageAskedForIsLeftOff) {
  auto file = media_with_subtitles(root.path(), "fre");
  if (!file) GTEST_SKIP() << "ffmpeg could not make the media";
  testing::MediaServer subs(*file);
  struct Case {
    const char* name;
    std::string languages;
    bool if_foreign;
    const char* sid;
  };
  const std::vector<Case> cases = {
      {"English asked for", "en,eng", false, "no"},
      {"English asked for if the audio is foreign", "en,eng", true, "no"},
      {"French asked for", "fr,fre,fra", false, "1"},
  };
  for (const auto& c : cases) {
    auto before = progress().size();
    Json args{{"url", subs.url()},
              {"playbackId", kId},
              {"subtitleLanguages", c.languages},
              {"subtitlesIfForeign", c.if_foreign}};
    ASSERT_TRUE(zib::testing::call(*app, "play_with_mpv", args).ok) << c.name;
    ASSERT_TRUE(testing::eventually([&] { return progress().size() > before; }, 30s)) << c.name;
    std::string sid;
    bool settled = testing::eventually(
        [&] {
          sid = ask_mpv(socket(), "{\"command\":[\"get_property_string\",\"sid\"],\"request_id\":9}\n");
          return sid.find(std::string("\"data\":\"") + c.sid + "\"") != std::string::npos;
        },
        10s);
    EXPECT_TRUE(settled) << c.name << ": " << sid;
  }
}

TEST(MpvRealOptions, DebiansMpvIsAskedForSubsFallback) {
  auto listed = list_options("mpv", 10s);
  if (!listed) GTEST_SKIP() << "mpv is not installed";
  // Whatever the version, the probe reads the listing it prints.
  EXPECT_TRUE(option_listed(*listed, "slang"));
  EXPECT_TRUE(option_listed(*listed, "subs-with-matching-audio"));
}

}  // namespace
}  // namespace zib::player
