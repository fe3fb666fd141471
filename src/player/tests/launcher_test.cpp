/*
 * Drives the player commands end to end against a fake mpv found through PATH, with data, config
 * and runtime folders in a temporary directory. The fake logs its arguments, commands and requests
 * as files in one folder, and tests steer it by writing other files there. Progress and end
 * reports come back as app events from background monitors, so tests wait for a log line, a file
 * or an event before they check it. The playback state is shared with those monitors and read
 * under its mutex. The last two tests need no app: they check where the mpv program is looked for
 * and how its option list is read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "src/player/mpv.h"
#include "src/player/mpv_program.h"
#include "src/player/progress_answers.h"
#include "src/player/support_files.h"
#include "src/player/tests/test_support.h"

namespace zib::player {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Two well-formed UUIDs, so a test can tell a playback from the one that replaces it.
const std::string kIdA = "6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7f";
const std::string kIdB = "0b7d3c1a-2e4f-4a6b-8c9d-0e1f2a3b4c5d";
// TheAddressGoesOnTheCommandDescriptorOnly searches the arguments for the /u/p/ part, so an
// address put here must keep it.
const std::string kUrl = "http://127.0.0.1:9/movie/u/p/42.mkv";
const std::string kIdentifier = "app.zibtv.playertest";

// A file that does not exist yet reads as an empty string, so callers can poll a log before the
// fake has created it.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The temporary stream is closed at the end of the statement, so the text is on file when the call
// returns. Existing content is replaced.
void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A process that has exited but was not waited for still has its /proc entry. False therefore
// means killed and reaped, not just killed.
bool alive(int pid) { return fs::exists("/proc/" + std::to_string(pid)); }

// Gives each test its own folders, environment, app and event log. A test that needs another
// environment pushes a further ScopedEnv onto env, and TearDown undoes it with the rest.
class MpvLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_dir = root.path() / "fake";
    bin = root.path() / "bin";
    fs::create_directories(fake_dir);
    fs::create_directories(bin);
    fs::create_symlink(ZIB_FAKE_MPV, bin / "mpv");
    // The fake's folder goes in front of the old PATH, so it wins over an installed mpv while
    // other programs, such as the "true" spawned below, are still found.
    std::string path = bin.string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
    env.push_back(std::make_unique<testing::ScopedEnv>("PATH", path));
    // Tests and fake meet in this folder. The fake writes runs.jsonl, probes.jsonl, commands.log
    // and requests.log; tests write options, probe-delay, answers, hang and exit.
    env.push_back(std::make_unique<testing::ScopedEnv>("FAKE_MPV_DIR", fake_dir.string()));
    env.push_back(std::make_unique<testing::ScopedEnv>("XDG_DATA_HOME", (root.path() / "data").string()));
    env.push_back(std::make_unique<testing::ScopedEnv>("XDG_CONFIG_HOME", (root.path() / "config").string()));
    env.push_back(std::make_unique<testing::ScopedEnv>("XDG_RUNTIME_DIR", (root.path() / "run").string()));
    // Made after the environment is set, so nothing the app looks up while it is built can come
    // from the real home folders.
    app = testing::make_player_app(kIdentifier);
    state = app->get_state<MpvState>();
    // Short times keep the tests quick, and the sleeps further down are sized to them: a cycle
    // that gets no answer lasts about 100 + 500 = 600 ms. Both are set before a playback starts,
    // while no monitor is running.
    state->poll_interval = 100ms;
    state->ipc_timeout = 500ms;
    events = std::make_unique<testing::EventLog>(*app);
  }

  void TearDown() override {
    (void)stop_player(*state);
    // Monitors work in the background with the app and its state, so they have to finish before
    // the environment is put back and the fields are destroyed.
    EXPECT_TRUE(wait_for_monitors(*state, 10s));
    while (!env.empty()) env.pop_back();  // newest first, so each restores what it found
  }

  // Calls the command by name with JSON arguments. Keys in extra are merged last and would replace
  // url or playbackId if they had the same name.
  zib::testing::Answer play(const std::string& id, Json extra = Json::object(), const std::string& url = kUrl) {
    Json args{{"url", url}, {"playbackId", id}};
    args.update(extra);
    return zib::testing::call(*app, "play_with_mpv", args);
  }

  // Reads the log afresh on each call, so the result grows as further mpv processes start. Option
  // probes are logged in probes.jsonl instead.
  std::vector<Json> runs() const { return testing::read_json_lines(fake_dir / "runs.jsonl"); }
  // play can answer before the fake has written its log line, so tests call this before argv or
  // runs()[n]. It gives false after 10 s.
  bool wait_runs(std::size_t n) const {
    return testing::eventually([&] { return runs().size() >= n; }, 10s);
  }
  // Throws when that run is not logged yet. Each call returns a new vector, so iterators from two
  // calls must not be mixed.
  std::vector<std::string> argv(std::size_t run) const {
    return runs().at(run)["argv"].get<std::vector<std::string>>();
  }
  // Takes the state's mutex itself, so do not call it while holding that lock. No value means no
  // playback is registered.
  std::optional<std::string> current_id() {
    std::lock_guard lock(state->mutex);
    if (!state->session) return std::nullopt;
    return state->session->playback_id;
  }
  fs::path local() const { return root.path() / "data" / kIdentifier; }
  // Spelled out by hand instead of asking ipc_socket_path, so a change to the folder or name has
  // to be made here too.
  fs::path socket(const std::string& id) const { return root.path() / "run" / kIdentifier / ("zibtv-mpv-" + id); }
  std::vector<Json> ended() const { return events->payloads("mpv-ended"); }

  // Fields are destroyed in reverse order: the event log goes before the app it listens to, and
  // the folder that everything writes into goes last.
  testing::TempDir root;
  fs::path fake_dir, bin;
  std::vector<std::unique_ptr<testing::ScopedEnv>> env;
  std::unique_ptr<App> app;
  std::shared_ptr<MpvState> state;
  std::unique_ptr<testing::EventLog> events;
};

// The arguments shared by all launches, in the order the player gives them. Tests compare whole
// vectors, so a moved or added option fails them. Only the cache length varies.
std::vector<std::string> fixed_head(const std::string& cache) {
  return {"--fs",
          "--hwdec=auto",
          "--cache=yes",
          "--cache-secs=" + cache,
          "--stream-lavf-o=reconnect=1,reconnect_streamed=1,reconnect_on_network_error=1,reconnect_delay_max=5",
          "--ytdl=no",
          "--no-terminal",
          "--msg-level=all=no",
          "--idle=once"};
}

// Stands last on the expected command lines, right after the socket option;
// UppercaseUuidIsAccepted counts back from the end on that basis.
const std::string kCommandFd = "--input-ipc-client=fd://3";

// Covers each optional argument at once: a resume time of 90.4 becomes the whole second 90, and a
// cache of 0 is raised to 1. Language lists pass through unchanged.
TEST_F(MpvLauncher, StartsMpvWithTheFullCommandLineAndItsFiles) {
  auto a = play(kIdA, {{"resumeAt", 90.4},
                       {"cacheSecs", 0},
                       {"audioLanguages", "fr,fre,fra"},
                       {"subtitleLanguages", "en,eng"},
                       {"subtitlesIfForeign", false}});
  ASSERT_TRUE(a.ok) << a.value;
  EXPECT_TRUE(a.value.is_null());
  ASSERT_TRUE(wait_runs(1));
  // The cache length is 1, not the 0 asked for. Without cacheSecs the other tests expect 10.
  auto expected = fixed_head("1");
  expected.insert(expected.end(),
                  {"--start=90", "--alang=fr,fre,fra", "--slang=en,eng", "--subs-with-matching-audio=yes",
                   "--subs-fallback=no", "--script=" + (local() / "zibtv-subtitles.lua").string(),
                   "--input-conf=" + (local() / "mpv-input.conf").string(),
                   "--input-ipc-server=" + socket(kIdA).string(), kCommandFd});
  EXPECT_EQ(argv(0), expected);
  // The files on disk must match the built-in texts byte for byte, since mpv is pointed at these
  // copies.
  EXPECT_EQ(read(local() / "mpv-input.conf"), std::string(kInputConf));
  EXPECT_EQ(read(local() / "zibtv-subtitles.lua"), std::string(kSubtitleScript));
  struct stat st {};
  ASSERT_EQ(::stat((root.path() / "run" / kIdentifier).c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions. 0700 lets only the owner enter
  // the folder that holds the control socket.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  auto probes = testing::read_json_lines(fake_dir / "probes.jsonl");
  // One probe, made because --subs-fallback is not known to every mpv and has to be looked up
  // before it is passed.
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_EQ(probes[0], Json({"--no-config", "--list-options"}));
  EXPECT_EQ(current_id(), kIdA);
}

// The address carries the account's password: it reaches mpv on its command descriptor,
// which stays open while mpv runs (mpv quits when it closes), never on the command line.
TEST_F(MpvLauncher, TheAddressGoesOnTheCommandDescriptorOnly) {
  ASSERT_TRUE(play(kIdA, {{"resumeAt", 40}}).ok);
  ASSERT_TRUE(wait_runs(1));
  for (const auto& arg : argv(0)) EXPECT_EQ(arg.find("/u/p/"), std::string::npos) << arg;
  // The comparison is for the entire log, so it also proves that nothing else was sent and that
  // events are switched off before the file is loaded.
  std::string loaded =
      "{\"command\":[\"disable_event\",\"all\"]}\n{\"command\":[\"loadfile\",\"" + kUrl + "\",\"replace\"]}\n";
  ASSERT_TRUE(testing::eventually([&] { return read(fake_dir / "commands.log") == loaded; }, 10s));
  // Still running a while later: the descriptor was not let go.
  ASSERT_TRUE(events->wait_for("mpv-progress", 2, 10s));
  EXPECT_TRUE(alive(runs()[0]["pid"]));
  EXPECT_TRUE(ended().empty());
}

// subtitlesIfForeign is passed on inverted: true gives --subs-with-matching-audio=no, while false
// or leaving it out gives yes. The script and --subs-fallback=no are added either way.
TEST_F(MpvLauncher, SubtitlesIfForeignGetsTheScriptToo) {
  ASSERT_TRUE(play(kIdA, {{"subtitleLanguages", "fr"}, {"subtitlesIfForeign", true}}).ok);
  ASSERT_TRUE(wait_runs(1));
  auto expected = fixed_head("10");
  expected.insert(expected.end(), {"--slang=fr", "--subs-with-matching-audio=no", "--subs-fallback=no",
                                   "--script=" + (local() / "zibtv-subtitles.lua").string(),
                                   "--input-conf=" + (local() / "mpv-input.conf").string(),
                                   "--input-ipc-server=" + socket(kIdA).string(), kCommandFd});
  EXPECT_EQ(argv(0), expected);
  EXPECT_EQ(read(local() / "zibtv-subtitles.lua"), std::string(kSubtitleScript));
}

TEST_F(MpvLauncher, OptionUnknownToThisMpvIsLeftOutAndAskedForOnce) {
  // This fake knows no --subs-fallback and, like mpv, stops at an option it does not know.
  std::string options;
  // Everything the player passes is listed except subs-fallback. If the player sent that option
  // anyway, the fake would exit and the checks on B at the end would fail.
  for (const char* name : {"alang", "cache", "cache-secs", "fs", "hwdec", "idle", "input-conf", "input-ipc-client",
                           "input-ipc-server", "msg-level", "terminal", "script", "sid", "slang", "start",
                           "stream-lavf-o", "subs-with-matching-audio", "ytdl"})
    options += std::string(" --") + name + "    String\n";
  write(fake_dir / "options", options);
  // Subtitles off is "--sid=no", which every mpv knows: nothing to ask.
  ASSERT_TRUE(play(kIdA, {{"subtitleLanguages", ""}}).ok);
  ASSERT_TRUE(wait_runs(1));
  auto expected = fixed_head("10");
  expected.insert(expected.end(), {"--sid=no", "--input-conf=" + (local() / "mpv-input.conf").string(),
                                   "--input-ipc-server=" + socket(kIdA).string(), kCommandFd});
  EXPECT_EQ(argv(0), expected);
  // The probe log is created by the first probe, so its absence shows that this launch asked
  // nothing.
  EXPECT_FALSE(fs::exists(fake_dir / "probes.jsonl"));
  ASSERT_TRUE(play(kIdB, {{"subtitleLanguages", "it,ita"}}).ok);
  ASSERT_TRUE(wait_runs(2));
  for (const auto& arg : argv(1)) EXPECT_NE(arg, "--subs-fallback=no");
  // Still one after both launches: only the second needed the answer.
  EXPECT_EQ(testing::read_json_lines(fake_dir / "probes.jsonl").size(), 1u);
  // B is still playing: it did not stop at an unknown option.
  ASSERT_TRUE(events->wait_for("mpv-progress", 1, 10s));
  EXPECT_EQ(events->payloads("mpv-progress").back()["playbackId"], kIdB);
  // A may have an end report, because starting B stopped it. Only an end of B would mean the
  // option was refused.
  for (const auto& e : ended()) EXPECT_NE(e["playbackId"], kIdB);
}

// Start-up asks mpv for its options in the background; a playback started while that probe
// still runs waits for its answer rather than asking again.
TEST_F(MpvLauncher, TheStartUpProbeIsTheOnlyOne) {
  // Makes the probe slow enough for the play call below to arrive while it is still running.
  write(fake_dir / "probe-delay", "700");
  probe_options_in_background(*app);
  // Waits until the probe is logged. Without this, play could get there first and be the one that
  // asks, and the test would not show any waiting.
  ASSERT_TRUE(testing::eventually([&] { return fs::exists(fake_dir / "probes.jsonl"); }, 10s));
  ASSERT_TRUE(play(kIdA, {{"subtitleLanguages", "en"}}).ok);
  ASSERT_TRUE(wait_runs(1));
  // Kept in a variable because begin and end must come from the same vector, and argv builds a new
  // one per call.
  auto args = argv(0);
  EXPECT_NE(std::find(args.begin(), args.end(), "--subs-fallback=no"), args.end());
  ASSERT_TRUE(play(kIdB, {{"subtitleLanguages", "de"}}).ok);
  // The second launch uses the remembered answer, so the count stays at one for background probe,
  // first and second playback together.
  EXPECT_EQ(testing::read_json_lines(fake_dir / "probes.jsonl").size(), 1u);
}

// The old mpv is killed, not asked to quit, so its end counts as failed. The report must carry A's
// id although B is already the current playback.
TEST_F(MpvLauncher, RelaunchStopsTheOldFirstAndReportsItsEndUnderItsOwnId) {
  ASSERT_TRUE(play(kIdA).ok);
  ASSERT_TRUE(wait_runs(1));
  int first = runs()[0]["pid"];
  ASSERT_TRUE(play(kIdB).ok);
  // By the time the second launch answered, the first mpv was gone.
  EXPECT_FALSE(alive(first));
  ASSERT_TRUE(wait_runs(2));
  ASSERT_TRUE(events->wait_for("mpv-ended", 1, 10s));
  EXPECT_EQ(ended()[0], Json({{"playbackId", kIdA}, {"failed", true}}));
  EXPECT_EQ(current_id(), kIdB);
  EXPECT_TRUE(alive(runs()[1]["pid"]));
  // Leaves time for a wrong second report, either A's end again or an end of B, before the count
  // is checked.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(ended().size(), 1u);
}

// A poller that wakes after its playback was replaced must notice that and leave. Reporting then
// would attach progress to a playback that is gone.
TEST_F(MpvLauncher, RelaunchWhileAPollerSleepsEndsThatPollerWithoutAReport) {
  // Longer than the gap between the two play calls, so A's poller is still asleep when B takes
  // over. Set before the first play, while no monitor runs.
  state->poll_interval = 400ms;
  ASSERT_TRUE(play(kIdA).ok);
  ASSERT_TRUE(play(kIdB).ok);
  ASSERT_TRUE(events->wait_for("mpv-progress", 2, 10s));
  for (const auto& p : events->payloads("mpv-progress")) EXPECT_EQ(p["playbackId"], kIdB);
  // One poller and one watcher remain, those of B.
  EXPECT_TRUE(testing::eventually(
      [&] {
        // The monitors update this count from their own threads, hence the lock. A's two need a
        // moment to leave, hence the repeated check.
        std::lock_guard lock(state->mutex);
        return state->monitors == 2;
      },
      5s));
}

TEST_F(MpvLauncher, SpawnFailureLeavesNoPlayback) {
  ASSERT_TRUE(play(kIdA).ok);
  ASSERT_TRUE(wait_runs(1));
  // Removes the link, not the program it points to. Writing without this step would follow the
  // link and aim at the fake itself.
  fs::remove(bin / "mpv");
  write(bin / "mpv", "not a program");  // not executable
  // PATH is now this folder alone, so an mpv installed on the machine cannot be found instead.
  // TearDown takes this entry off first, then the one from SetUp.
  env.push_back(std::make_unique<testing::ScopedEnv>("PATH", bin.string()));
  auto a = play(kIdB);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "Unable to launch mpv. Check that mpv is installed.");
  // The old playback is stopped before the new one is started, so a failed start leaves neither of
  // them registered.
  EXPECT_EQ(current_id(), std::nullopt);
  // The previous mpv was stopped all the same and its end reported.
  ASSERT_TRUE(events->wait_for("mpv-ended", 1, 10s));
  EXPECT_EQ(ended()[0]["playbackId"], kIdA);

  fs::remove(bin / "mpv");  // no mpv at all
  a = play(kIdB);
  EXPECT_EQ(a.value, "Unable to launch mpv. Check that mpv is installed.");
  // Only A's run is logged: neither failed call got as far as running the fake.
  EXPECT_EQ(runs().size(), 1u);
}

// Address and id are checked before anything else happens. Each case is tried twice, first with no
// playback and then during one, because a refusal must neither create files nor stop what is
// playing.
TEST_F(MpvLauncher, RefusalsTouchNothing) {
  struct Case {
    std::string id;
    std::string url;
    std::string error;
  };
  // The ids fail for length, characters outside the UUID form, a trailing space, missing dashes, a
  // final g that is not a hex digit, and emptiness. The addresses fail for their form, for a
  // leading space or an embedded line feed, or for a scheme other than the one used here.
  const std::vector<Case> cases = {
      {"p1", kUrl, "Invalid playback id"},
      {"../../../../tmp/x", kUrl, "Invalid playback id"},
      {kIdA + " ", kUrl, "Invalid playback id"},
      {"6f1c2a4e8b1d4c7e9a512f3b4c5d6e7f", kUrl, "Invalid playback id"},
      {"6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7g", kUrl, "Invalid playback id"},
      {"", kUrl, "Invalid playback id"},
      {kIdB, "not a url", "Invalid stream URL"},
      {kIdB, " " + kUrl, "Invalid stream URL"},
      {kIdB, kUrl + "\n--script=/tmp/x.lua", "Invalid stream URL"},
      {kIdB, "ftp://example.com/a.ts", "Unsupported stream URL"},
      {kIdB, "file:///etc/passwd", "Unsupported stream URL"},
      {"p1", "not a url", "Invalid stream URL"},  // the address is checked first
  };
  for (const auto& c : cases) {
    auto a = play(c.id, Json::object(), c.url);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, c.error) << c.id << " " << c.url;
  }
  // The folders are new for each test, so a file found here could only come from a refused call.
  EXPECT_FALSE(fs::exists(local() / "mpv-input.conf"));
  EXPECT_FALSE(fs::exists(local() / "zibtv-subtitles.lua"));
  EXPECT_FALSE(fs::exists(root.path() / "run" / kIdentifier));
  EXPECT_TRUE(runs().empty());
  EXPECT_FALSE(fs::exists(fake_dir / "probes.jsonl"));

  // A running playback stays as it was.
  ASSERT_TRUE(play(kIdA).ok);
  ASSERT_TRUE(wait_runs(1));
  for (const auto& c : cases) EXPECT_FALSE(play(c.id, Json::object(), c.url).ok);
  EXPECT_EQ(current_id(), kIdA);
  EXPECT_TRUE(alive(runs()[0]["pid"]));
  EXPECT_TRUE(ended().empty());
}

// The letter case of the id is kept in the socket name, which matters because file names are
// case-sensitive here.
TEST_F(MpvLauncher, UppercaseUuidIsAccepted) {
  std::string upper = "6F1C2A4E-8B1D-4C7E-9A51-2F3B4C5D6E7F";
  ASSERT_TRUE(play(upper).ok);
  ASSERT_TRUE(wait_runs(1));
  // Second from the end, since the command descriptor option comes last.
  EXPECT_EQ(argv(0)[argv(0).size() - 2], "--input-ipc-server=" + socket(upper).string());
}

TEST_F(MpvLauncher, ProgressIsReportedThroughTheSocket) {
  ASSERT_TRUE(play(kIdA).ok);
  ASSERT_TRUE(events->wait_for("mpv-progress", 2, 10s));
  auto progress = events->payloads("mpv-progress");
  for (const auto& p : progress) {
    EXPECT_EQ(p["playbackId"], kIdA);
    EXPECT_EQ(p["duration"], 60.0);
    EXPECT_EQ(p["audio"], "fre");
    EXPECT_EQ(p["subtitles"], "eng");
    // Exactly playbackId, time, duration, audio and subtitles; an extra key would fail here.
    EXPECT_EQ(p.size(), 5u);
  }
  EXPECT_LT(progress[0]["time"].get<double>(), progress[1]["time"].get<double>());
  // Each cycle wrote the four requests in one piece.
  std::string requests = read(fake_dir / "requests.log");
  // Two reports need two rounds of requests, so the log holds at least twice the block. Checked
  // first so that the substr below compares a full block.
  ASSERT_GE(requests.size(), 2 * kProgressRequests.size());
  EXPECT_EQ(requests.substr(0, kProgressRequests.size()), std::string(kProgressRequests));
}

TEST_F(MpvLauncher, ScriptedAnswersAndAnMpvThatStopsAnswering) {
  // Events are passed over, and so is the 7, because its id is 2.0 and not an integer. The null
  // for id 2 then gives duration 0, the CRLF end is accepted, and the forced track leaves
  // subtitles null though its language is ger.
  write(fake_dir / "answers",
        "{\"event\":\"file-loaded\"}\n"
        "{\"data\":42.25,\"request_id\":1,\"error\":\"success\"}\n"
        "{\"data\":7,\"request_id\":2.0}\n"
        "{\"event\":\"playback-restart\"}\n"
        "{\"data\":null,\"request_id\":2,\"error\":\"success\"}\r\n"
        "{\"data\":\"ger\",\"request_id\":3,\"error\":\"success\"}\n"
        "{\"data\":{\"id\":3,\"lang\":\"ger\",\"forced\":true},\"request_id\":4,\"error\":\"success\"}\n");
  ASSERT_TRUE(play(kIdA).ok);
  ASSERT_TRUE(events->wait_for("mpv-progress", 1, 10s));
  EXPECT_EQ(events->payloads("mpv-progress")[0],
            Json({{"playbackId", kIdA}, {"time", 42.25}, {"duration", 0.0}, {"audio", "ger"}, {"subtitles", nullptr}}));

  // An mpv that keeps the socket open without answering costs cycles, not the poller.
  write(fake_dir / "hang", "");
  // Longer than the 600 ms of a failed cycle, so one that began before the hang is over when the
  // count is taken.
  std::this_thread::sleep_for(800ms);
  auto before = events->payloads("mpv-progress").size();
  // Room for about two more cycles of 600 ms, each of which has to end without a report.
  std::this_thread::sleep_for(1500ms);
  EXPECT_LE(events->payloads("mpv-progress").size(), before + 1);  // one cycle may have been in flight
  fs::remove(fake_dir / "hang");
  // Two more, not one: the first could be the report that was in flight, the second has to come
  // from after the hang.
  EXPECT_TRUE(events->wait_for("mpv-progress", before + 2, 10s));

  // Unreadable answers: no report, and the poller goes on.
  write(fake_dir / "answers", "{\"data\":1,\"request_id\":1}\nnot json\n");
  // Lets a report based on the earlier answers arrive first, so it is not counted against the
  // unreadable ones.
  std::this_thread::sleep_for(300ms);
  before = events->payloads("mpv-progress").size();
  std::this_thread::sleep_for(500ms);
  EXPECT_LE(events->payloads("mpv-progress").size(), before + 1);
  fs::remove(fake_dir / "answers");
  EXPECT_TRUE(events->wait_for("mpv-progress", before + 2, 10s));
}

// Exit code 0 is a normal end and any playback ending with 3 is reported as failed. Both end by
// themselves, without a stop call.
TEST_F(MpvLauncher, EndOfMpvIsReportedWithItsExitCode) {
  struct Case {
    std::string id;
    std::string code;
    bool failed;
  };
  for (const Case& c : {Case{kIdA, "0", false}, Case{kIdB, "3", true}}) {
    ASSERT_TRUE(play(c.id).ok);
    // The socket shows that the fake is up before it is told to exit.
    ASSERT_TRUE(testing::eventually([&] { return fs::exists(socket(c.id)); }, 10s));
    // Counted before the exit is requested, so the wait is for this playback's report: 0 + 1 in
    // the first round, 1 + 1 in the second.
    auto seen = ended().size();
    write(fake_dir / "exit", c.code);
    ASSERT_TRUE(events->wait_for("mpv-ended", seen + 1, 10s));
    EXPECT_EQ(ended().back(), Json({{"playbackId", c.id}, {"failed", c.failed}}));
    // The session is cleared in the background, not necessarily before the event is seen, so this
    // is polled.
    EXPECT_TRUE(testing::eventually([&] { return !current_id(); }, 5s));
  }
  // Nothing more is reported and the monitors are done.
  EXPECT_TRUE(wait_for_monitors(*state, 5s));
  EXPECT_EQ(ended().size(), 2u);
}

TEST_F(MpvLauncher, StopKillsAndRemovesTheStaleSocket) {
  ASSERT_TRUE(play(kIdA).ok);
  // The socket must have existed once, or the check for its removal below would pass without
  // proving anything.
  ASSERT_TRUE(testing::eventually([&] { return fs::exists(socket(kIdA)); }, 10s));
  int pid = runs()[0]["pid"];
  auto a = zib::testing::call(*app, "stop_mpv");
  ASSERT_TRUE(a.ok);
  EXPECT_TRUE(a.value.is_null());
  // Checked without waiting: the command answers only after the process is killed and reaped.
  EXPECT_FALSE(alive(pid));
  EXPECT_EQ(current_id(), std::nullopt);
  ASSERT_TRUE(events->wait_for("mpv-ended", 1, 10s));
  EXPECT_EQ(ended()[0], Json({{"playbackId", kIdA}, {"failed", true}}));
  // A killed mpv cannot remove its socket; the watcher does.
  EXPECT_TRUE(testing::eventually([&] { return !fs::exists(socket(kIdA)); }, 5s));
  EXPECT_TRUE(wait_for_monitors(*state, 5s));
  // Stopping again has nothing to stop.
  EXPECT_TRUE(zib::testing::call(*app, "stop_mpv").ok);
}

// Plants a session whose process has already been waited for, without any monitor to clear it.
// Stopping must treat that as done, not as an error.
TEST_F(MpvLauncher, StoppingAnMpvThatAlreadyExitedSucceeds) {
  auto child = shell::spawn({"true", {}});
  ASSERT_TRUE(child);
  (*child)->wait();
  {
    // The inner block lets the lock go before the calls below; current_id takes the same mutex.
    std::lock_guard lock(state->mutex);
    state->session = MpvSession{kIdA, *child};
  }
  EXPECT_TRUE(stop_player(*state));
  EXPECT_EQ(current_id(), std::nullopt);
}

// With the flag set, both commands must answer with an error and leave mpv alone.
TEST_F(MpvLauncher, PoisonedLockAnswersLockFailed) {
  {
    std::lock_guard lock(state->mutex);
    state->poisoned = true;
  }
  EXPECT_EQ(play(kIdA).value, "Player lock failed");
  EXPECT_EQ(zib::testing::call(*app, "stop_mpv").value, "Player lock failed");
  EXPECT_TRUE(runs().empty());
  std::lock_guard lock(state->mutex);
  // Cleared again because TearDown still stops the player through this state. The lock is released
  // when the body ends, before TearDown runs.
  state->poisoned = false;
}

// Only Destroyed stops playback. A close request leaves it running, like a resize or a change of
// focus.
TEST_F(MpvLauncher, DestroyedWindowEndsMpvOtherEventsDoNot) {
  ASSERT_TRUE(play(kIdA).ok);
  ASSERT_TRUE(wait_runs(1));
  for (auto kind : {WindowEventKind::CloseRequested, WindowEventKind::Resized, WindowEventKind::Focused})
    app->dispatch_window_event("main", WindowEvent{kind, {}});
  EXPECT_EQ(current_id(), kIdA);
  app->dispatch_window_event("main", WindowEvent{WindowEventKind::Destroyed, {}});
  // Read right after the dispatch with no wait, so the handler has to stop mpv before it returns.
  EXPECT_EQ(current_id(), std::nullopt);
  EXPECT_FALSE(alive(runs()[0]["pid"]));
  ASSERT_TRUE(events->wait_for("mpv-ended", 1, 10s));
  EXPECT_EQ(ended()[0]["playbackId"], kIdA);
}

TEST_F(MpvLauncher, UnwritableLocalFolderStillStartsMpv) {
  // A regular file takes the place of the data folder, so no subfolder can be created under it and
  // neither support file can be written.
  write(root.path() / "a-file", "x");
  env.push_back(std::make_unique<testing::ScopedEnv>("XDG_DATA_HOME", (root.path() / "a-file").string()));
  ASSERT_TRUE(play(kIdA, {{"subtitleLanguages", "fr"}}).ok);
  ASSERT_TRUE(wait_runs(1));
  // --script and --input-conf are left out, as they would name files that do not exist. The
  // language options and the socket, which lies in the runtime folder, stay.
  auto expected = fixed_head("10");
  expected.insert(expected.end(), {"--slang=fr", "--subs-with-matching-audio=yes", "--subs-fallback=no",
                                   "--input-ipc-server=" + socket(kIdA).string(), kCommandFd});
  EXPECT_EQ(argv(0), expected);
}

// A regular file at mpv/mpv below the given folder is preferred. Otherwise the bare name is
// returned and left to the PATH search.
TEST(MpvProgram, FolderBesideTheExecutableOrTheSearchPath) {
  testing::TempDir dir;
  EXPECT_EQ(mpv_program_in(dir.path()), "mpv");
  fs::create_directories(dir.path() / "mpv" / "mpv");  // a folder, not a file
  EXPECT_EQ(mpv_program_in(dir.path()), "mpv");
  // Clears the folder of the same name, so that a file can be written in its place.
  fs::remove(dir.path() / "mpv" / "mpv");
  write(dir.path() / "mpv" / "mpv", "#!/bin/sh\n");
  EXPECT_EQ(mpv_program_in(dir.path()), (dir.path() / "mpv" / "mpv").string());
  EXPECT_EQ(mpv_program(), "mpv");  // nothing beside the test program
}

// An option counts only when its whole name is listed. A plain text search would find
// subs-fallback inside --subs-fallback-forced and pass mpv an option it does not know.
TEST(MpvProgram, OptionListReading) {
  const std::string listing =
      "Options:\n\n"
      " --sub-visibility                 Flag (default: yes)\n"
      " --subs-fallback-forced           Choices: no yes always (default: yes)\n"
      " --subs-with-matching-audio       Flag (default: yes)\n";
  EXPECT_TRUE(option_listed(listing, "subs-with-matching-audio"));
  EXPECT_FALSE(option_listed(listing, "subs-fallback"));  // a longer name does not count
  EXPECT_TRUE(option_listed(listing + " --subs-fallback                  Choices: no default yes\n", "subs-fallback"));
  EXPECT_FALSE(option_listed("", "fs"));
}

}  // namespace
}  // namespace zib::player
