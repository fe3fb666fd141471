/*
 * Checks how mpv's answers become a progress report, first on text alone and then over real
 * sockets. Request lines carry ids 1 to 4, the reader collects the answers by id from a stream of
 * lines, and progress_payload turns them into the report or into nothing. The socket tests put a
 * socket pair between exchange_progress and a test thread or an idle or closed peer, to show that
 * a cycle ends within its time limit. The last test covers how the socket path is built.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "src/player/ipc_client.h"
#include "src/player/progress_answers.h"
#include "src/player/tests/test_support.h"

namespace zib::player {
namespace {

// The ids tie each answer to its property, so the reader depends on this numbering.
TEST(MpvAnswers, RequestBlockIsExact) {
  const std::vector<std::pair<int, std::string>> lines = {
      {1, "time-pos"}, {2, "duration"}, {3, "current-tracks/audio/lang"}, {4, "current-tracks/sub"}};
  std::string expected;
  for (const auto& [id, property] : lines)
    expected += "{\"command\":[\"get_property\",\"" + property + "\"],\"request_id\":" + std::to_string(id) + "}\n";
  // Each line has 47 characters besides the property name, line feed included: 4 x 47 = 188, plus
  // names of 8, 8, 25 and 18, makes 247.
  EXPECT_EQ(expected.size(), 247u);
  EXPECT_EQ(std::string(kProgressRequests), expected);
}

// Well-formed answers for ids 1 to 4. The table below swaps one at a time for a faulty one, so
// each case tests a single deviation.
const std::string kTime = R"({"data":12.5,"request_id":1,"error":"success"})";
const std::string kDuration = R"({"data":5400,"request_id":2,"error":"success"})";
const std::string kAudio = R"({"data":"fre","request_id":3,"error":"success"})";
const std::string kSub =
    R"({"data":{"id":2,"lang":"eng","forced":false,"type":"sub"},"request_id":4,"error":"success"})";
const std::string kEvent = R"({"event":"playback-restart"})";

// Puts the line end after each line, the last one included. A stream with an unfinished last line
// is made by appending to the result.
std::string block(std::initializer_list<std::string> lines, const char* end = "\n") {
  std::string out;
  for (const auto& l : lines) out += l + end;
  return out;
}

// Each case runs a complete stream through reader and payload. A line that cannot be parsed ends
// the cycle without a report, while a parsable line that is no answer is skipped.
TEST(MpvAnswers, ParsingTable) {
  // The values are compared only if a report is expected, so {false} is enough for the others.
  struct Expect {
    bool report;
    double time = 0;
    double duration = 0;
    Json audio;
    Json subtitles;
  };
  struct Case {
    const char* name;
    std::string stream;
    Expect expect;
  };
  const Json null = nullptr;
  // Time is required and must be a finite number. Duration falls back to 0 when null or missing,
  // but a negative one drops the report. Languages that are missing or not text become null, and a
  // track counts as forced only for a real true. An early end of the stream keeps what was read,
  // so two answers still give a report.
  const std::vector<Case> cases = {
      {"all four", block({kTime, kDuration, kAudio, kSub}), {true, 12.5, 5400, "fre", "eng"}},
      {"answers in another order", block({kSub, kAudio, kDuration, kTime}), {true, 12.5, 5400, "fre", "eng"}},
      {"CRLF line ends", block({kTime, kDuration, kAudio, kSub}, "\r\n"), {true, 12.5, 5400, "fre", "eng"}},
      {"event lines in between",
       block({kEvent, kTime, kEvent, kDuration, R"({"event":"seek"})", kAudio, kSub}),
       {true, 12.5, 5400, "fre", "eng"}},
      {"integer time", block({R"({"data":7,"request_id":1})", kDuration, kAudio, kSub}), {true, 7, 5400, "fre", "eng"}},
      {"time-pos unavailable during start-up",
       block({R"({"request_id":1,"error":"property unavailable"})", kDuration, kAudio, kSub}),
       {false}},
      {"time given as text", block({R"({"data":"12","request_id":1})", kDuration, kAudio, kSub}), {false}},
      {"time too large to be finite", block({R"({"data":1e400,"request_id":1})", kDuration, kAudio, kSub}), {false}},
      {"duration null counts as 0",
       block({kTime, R"({"data":null,"request_id":2})", kAudio, kSub}),
       {true, 12.5, 0, "fre", "eng"}},
      {"duration missing counts as 0",
       block({kTime, R"({"request_id":2,"error":"property unavailable"})", kAudio, kSub}),
       {true, 12.5, 0, "fre", "eng"}},
      {"negative duration", block({kTime, R"({"data":-1,"request_id":2})", kAudio, kSub}), {false}},
      {"forced subtitle track",
       block({kTime, kDuration, kAudio, R"({"data":{"id":1,"lang":"fre","forced":true},"request_id":4})"}),
       {true, 12.5, 5400, "fre", null}},
      {"subtitle track without language",
       block({kTime, kDuration, kAudio, R"({"data":{"id":1},"request_id":4})"}),
       {true, 12.5, 5400, "fre", null}},
      {"no subtitle track",
       block({kTime, kDuration, kAudio, R"({"request_id":4,"error":"property unavailable"})"}),
       {true, 12.5, 5400, "fre", null}},
      {"forced given as text is not forced",
       block({kTime, kDuration, kAudio, R"({"data":{"lang":"ita","forced":"true"},"request_id":4})"}),
       {true, 12.5, 5400, "fre", "ita"}},
      {"audio language not a text",
       block({kTime, kDuration, R"({"data":5,"request_id":3})", kSub}),
       {true, 12.5, 5400, null, "eng"}},
      // Ids that are not integers 1 to 4 are skipped and do not count toward the four.
      {"request_id 2.0 and \"2\" skipped",
       block({kTime, R"({"data":99,"request_id":2.0})", R"({"data":98,"request_id":"2"})", kDuration, kAudio, kSub}),
       {true, 12.5, 5400, "fre", "eng"}},
      {"ids 0, 5 and -1 skipped",
       block({R"({"data":1,"request_id":0})", R"({"data":1,"request_id":5})", R"({"data":1,"request_id":-1})", kTime,
              kDuration, kAudio, kSub}),
       {true, 12.5, 5400, "fre", "eng"}},
      {"valid JSON that is not an object is skipped",
       block({"[1,2]", "42", kTime, kDuration, kAudio, kSub}),
       {true, 12.5, 5400, "fre", "eng"}},
      {"stops after the fourth answer",
       block({kTime, kDuration, kAudio, kSub, "garbage"}),
       {true, 12.5, 5400, "fre", "eng"}},
      {"invalid JSON breaks the cycle", block({kTime, "{\"data\":", kDuration, kAudio, kSub}), {false}},
      {"empty line breaks the cycle", block({kTime, "", kDuration, kAudio, kSub}), {false}},
      {"invalid UTF-8 breaks the cycle",
       block({kTime, "{\"data\":\"\xff\",\"request_id\":3}", kDuration, kSub}),
       {false}},
      {"end of stream after two answers", block({kTime, kDuration}), {true, 12.5, 5400, null, null}},
      {"last line without a line feed", block({kTime, kDuration, kAudio}) + kSub, {true, 12.5, 5400, "fre", "eng"}},
      {"nothing at all", "", {false}},
  };
  for (const auto& c : cases) {
    // A report can be lost in two places: here when the stream is broken, or in progress_payload
    // when the values do not allow one.
    auto answers = read_answers(c.stream);
    std::optional<Json> payload;
    if (answers) payload = progress_payload("pid", *answers);
    // Stops the test on a mismatch, which keeps the later dereference from touching an empty
    // payload.
    ASSERT_EQ(payload.has_value(), c.expect.report) << c.name;
    if (!payload) continue;
    EXPECT_EQ((*payload)["playbackId"], "pid") << c.name;
    EXPECT_EQ((*payload)["time"].get<double>(), c.expect.time) << c.name;
    EXPECT_EQ((*payload)["duration"].get<double>(), c.expect.duration) << c.name;
    EXPECT_EQ((*payload)["audio"], c.expect.audio) << c.name;
    EXPECT_EQ((*payload)["subtitles"], c.expect.subtitles) << c.name;
    EXPECT_EQ(payload->size(), 5u) << c.name;
  }
}

// Lines are put together across pushes, so the cuts may fall anywhere. Pieces of 1 byte split
// every line, while 64 can hold the end of one and the start of the next.
TEST(MpvAnswers, BytesMayArriveInAnyPieces) {
  const std::string stream = block({kEvent, kTime, kDuration, kAudio, kSub});
  for (std::size_t piece : {1u, 3u, 7u, 64u}) {
    ProgressReader reader;
    // Feeding stops once the reader leaves Reading; substr shortens the last piece by itself.
    for (std::size_t i = 0; i < stream.size() && reader.state() == ProgressReader::State::Reading; i += piece)
      reader.push(std::string_view(stream).substr(i, piece));
    ASSERT_EQ(reader.state(), ProgressReader::State::Done) << piece;
    EXPECT_EQ(reader.answers().time, 12.5);
    EXPECT_EQ(reader.answers().subtitles, "eng");
  }
}

// Without a limit, a peer that never sends a line feed could make the buffer grow without end.
TEST(MpvAnswers, EndlessLineBreaksTheCycle) {
  ProgressReader reader;
  std::string chunk(64 * 1024, 'x');
  // 40 x 64 KiB is 2.5 MiB with no line feed. Pushing goes on after the limit is passed, so the
  // reader must also stay Broken.
  for (int i = 0; i < 40; ++i) reader.push(chunk);
  EXPECT_EQ(reader.state(), ProgressReader::State::Broken);
}

// The peer end of a socket pair stands for mpv.
struct Pair {
  // -1 marks an end as closed, and the destructor then leaves it alone.
  int ours = -1, theirs = -1;
  Pair() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    ours = fds[0];
    theirs = fds[1];
  }
  ~Pair() {
    if (ours >= 0) ::close(ours);
    if (theirs >= 0) ::close(theirs);
  }
};

TEST(MpvIpc, DeadPeerCostsACycleNotTheProcess) {
  // With SIGPIPE at its default, a plain write to a closed socket would end this process.
  Pair pair;
  ::close(pair.theirs);
  // Keeps the destructor from closing the number a second time, when it might already belong to
  // another descriptor.
  pair.theirs = -1;
  EXPECT_FALSE(exchange_progress(pair.ours, std::chrono::milliseconds(500)));
}

// Both ends stay open and nothing is sent back, so only the time limit can end the call.
TEST(MpvIpc, SilentPeerTimesOut) {
  Pair pair;
  EXPECT_FALSE(exchange_progress(pair.ours, std::chrono::milliseconds(200)));
}

// The limit covers the whole exchange, not each read. Were it restarted by every line, an event
// each 10 ms would keep the call from ever returning.
TEST(MpvIpc, TrickleOfEventsStillEndsAtTheDeadline) {
  Pair pair;
  std::atomic<bool> stop{false};
  std::thread mpv([&] {
    while (!stop) {
      std::string line = kEvent + "\n";
      (void)::send(pair.theirs, line.data(), line.size(), MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  EXPECT_FALSE(exchange_progress(pair.ours, std::chrono::milliseconds(300)));
  // The thread uses the socket pair and the flag, so it has to be stopped and joined before they
  // go out of scope.
  stop = true;
  mpv.join();
}

// A busy mpv answers late, in pieces: still read as long as the time-out allows.
TEST(MpvIpc, AnswersAfterTheRequests) {
  Pair pair;
  std::string received;
  std::thread mpv([&] {
    char buf[512];
    // Collects the whole request block before answering, since it may arrive in several parts. A
    // closed or failed socket ends the thread instead of looping.
    while (received.size() < kProgressRequests.size()) {
      ssize_t n = ::recv(pair.theirs, buf, sizeof buf, 0);
      if (n <= 0) return;
      received.append(buf, static_cast<std::size_t>(n));
    }
    std::string answers = block({kEvent, kTime, kDuration, kAudio, kSub});
    // The answers are 263 bytes long, so the cut at 131 falls inside the audio line, which begins
    // at byte 123. The reader has to keep the first part until the rest arrives.
    std::size_t half = answers.size() / 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    (void)::send(pair.theirs, answers.data(), half, MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    (void)::send(pair.theirs, answers.data() + half, answers.size() - half, MSG_NOSIGNAL);
  });
  auto answers = exchange_progress(pair.ours, std::chrono::seconds(5));
  // The thread writes received, so it is read only after the join.
  mpv.join();
  EXPECT_EQ(received, std::string(kProgressRequests));
  ASSERT_TRUE(answers);
  EXPECT_EQ(answers->time, 12.5);
  EXPECT_EQ(answers->duration, 5400);
  EXPECT_EQ(answers->audio, "fre");
}

// The filter applies to the id alone; the dot in the app identifier stays.
TEST(MpvIpc, SocketPathKeepsOnlyLettersDigitsAndDashes) {
  testing::ScopedEnv run("XDG_RUNTIME_DIR", "/run/user/1000");
  EXPECT_EQ(ipc_socket_path("app.x", "6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7f").filename(),
            "zibtv-mpv-6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7f");
  // Dots, slashes, the space and the backslash are dropped, which leaves abcd and keeps the name
  // within its folder.
  EXPECT_EQ(ipc_socket_path("app.x", "../a b/c\\d").filename(), "zibtv-mpv-abcd");
  EXPECT_EQ(ipc_socket_path("app.x", "id"), "/run/user/1000/app.x/zibtv-mpv-id");
}

}  // namespace
}  // namespace zib::player
