// Large texts through raw bodies: served from a one-time address, taken from a one-time
// upload, stored exactly as a plain set would store them.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "platform/core/body_routes.h"
#include "store/tests/fixture.h"

namespace zib::store {
namespace {

using testing::StoreApp;
using testing::TempDir;

// Stands in for the page server: keeps what the store publishes and accepts.
class FakeRoutes final : public BodyRoutes {
 public:
  // The address ends in the count after the push, so the first source is published as /1 and found
  // at sources.at(0). Tests compare these addresses literally, which makes the order of publishing
  // matter.
  std::string publish(std::shared_ptr<BodySource> source, std::string) override {
    std::lock_guard lock(mutex_);
    sources.push_back(std::move(source));
    return "http://zibtv.localhost:1/__zib_body/" + std::to_string(sources.size());
  }
  // Numbers uploads separately from published bodies, again from 1. The size limit is overwritten
  // by a later call, so it belongs to the latest sink.
  std::string accept(std::shared_ptr<BodySink> sink, std::size_t max_bytes) override {
    std::lock_guard lock(mutex_);
    sinks.push_back(std::move(sink));
    limit = max_bytes;
    return "http://zibtv.localhost:1/__zib_upload/" + std::to_string(sinks.size());
  }
  // Held while publish and accept change the fields below. The tests read those fields directly,
  // after the command that filled them has answered.
  std::mutex mutex_;
  std::vector<std::shared_ptr<BodySource>> sources;
  std::vector<std::shared_ptr<BodySink>> sinks;
  std::size_t limit = 0;
};

// Reads a source to its end by asking for one piece at a time and waiting for it. An empty piece
// marks the end. A failure adds "<error>" and a source still going after 1000 pieces adds
// "<endless>", so the caller's comparison with the expected text fails instead of looping forever.
std::string pump(BodySource& source) {
  std::string out;
  for (int guard = 0; guard < 1000; ++guard) {
    std::promise<Result<Bytes>> piece;
    auto next = piece.get_future();
    // The callback may run on another thread. It can hold the promise by reference because the
    // wait below comes before the promise goes out of scope at the end of this round.
    source.next([&piece](Result<Bytes> p) { piece.set_value(std::move(p)); });
    auto got = next.get();
    if (!got) return out + "<error>";
    if (got->empty()) return out;
    out.append(got->begin(), got->end());
  }
  return out + "<endless>";
}

// Turns the sink's callback into a plain return value: it hands over the whole text as one body
// and blocks until the sink reports its status.
Status upload(BodySink& sink, std::string_view text) {
  std::promise<Status> done;
  auto result = done.get_future();
  sink.receive(Bytes(text.begin(), text.end()), [&done](Status s) { done.set_value(std::move(s)); });
  return result.get();
}

// An app with body routes and one loaded store. The order of the members matters: the app is built
// from the folder's path, so the folder comes first, and it is destroyed last, after the app that
// uses it.
struct Bulk {
  TempDir tmp;
  StoreApp s{tmp.path()};
  std::shared_ptr<FakeRoutes> routes = std::make_shared<FakeRoutes>();
  Rid rid = 0;
  Bulk() {
    // Handed over as a pointer to the interface, while the test keeps the concrete one to look at
    // the recorded sources, sinks and limit.
    s.app().state().manage(std::shared_ptr<BodyRoutes>(routes));
    rid = s.load("catalog.json");
  }
};

// Stores one record by both ways, into two files, and compares the files byte for byte. Equal JSON
// would not be enough here, since a different escaping of the same text would still parse alike.
TEST(StoreBulk, AnUploadedTextIsStoredAndSavedAsAPlainSetWouldBe) {
  // Multi-byte text, quotes and line feeds: escaped in the file exactly like any other text.
  const std::string text = "{\"items\":[\"Cin\xc3\xa9ma \xe2\x98\x85\"],\n\"n\":1}";
  Bulk b;
  // The value carries the record without its text; "field" names the member under which the
  // uploaded body is put later.
  auto answer = b.s.cmd(
      "set_bulk", {{"rid", b.rid}, {"key", "catalog"}, {"field", "data"}, {"value", {{"version", 1}, {"owner", "o"}}}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, Json({{"uploadUrl", "http://zibtv.localhost:1/__zib_upload/1"}}));
  // 100 << 20 is 104,857,600 bytes: the limit given to the page server must let through at least
  // 100 MiB.
  EXPECT_GE(b.routes->limit, std::size_t{100} << 20);
  // Nothing is stored before the body arrives.
  EXPECT_EQ(b.s.cmd("get", {{"rid", b.rid}, {"key", "catalog"}}).value, Json::array({nullptr, false}));
  ASSERT_TRUE(upload(*b.routes->sinks.at(0), text));
  // What the two steps must add up to: the value sent with set_bulk plus the body under "data".
  Json record{{"version", 1}, {"owner", "o"}, {"data", text}};
  EXPECT_EQ(b.s.cmd("get", {{"rid", b.rid}, {"key", "catalog"}}).value, Json::array({record, true}));
  ASSERT_TRUE(b.s.cmd("save", {{"rid", b.rid}}).ok);

  Rid plain = b.s.load("plain.json");
  ASSERT_TRUE(b.s.cmd("set", {{"rid", plain}, {"key", "catalog"}, {"value", record}}).ok);
  ASSERT_TRUE(b.s.cmd("save", {{"rid", plain}}).ok);
  EXPECT_EQ(testing::read_text(b.s.file("catalog.json")), testing::read_text(b.s.file("plain.json")));
}

TEST(StoreBulk, ABrokenUploadStoresNothing) {
  Bulk b;
  // An earlier value makes the failure visible: were the key empty, the test could not tell a kept
  // value from a removed one.
  ASSERT_TRUE(b.s.cmd("set", {{"rid", b.rid}, {"key", "catalog"}, {"value", "old"}}).ok);
  auto answer = b.s.cmd("set_bulk", {{"rid", b.rid}, {"key", "catalog"}, {"field", "data"}, {"value", Json::object()}});
  ASSERT_TRUE(answer.ok);
  // In UTF-8 the byte c3 opens a two-byte character and needs a second byte from 80 to bf. The
  // bracket is 28, so the text breaks off there.
  auto status = upload(*b.routes->sinks.at(0), "bad \xc3( text");
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "The uploaded text is not valid UTF-8.");
  EXPECT_EQ(b.s.cmd("get", {{"rid", b.rid}, {"key", "catalog"}}).value, Json::array({"old", true}));
}

// The page server hands the body over on the main thread: the check and the copy of a text of
// hundreds of megabytes happen on a worker, and the upload is answered from there.
TEST(StoreBulk, AnUploadIsCheckedAndStoredOffTheCallersThread) {
  Bulk b;
  ASSERT_TRUE(
      b.s.cmd("set_bulk", {{"rid", b.rid}, {"key", "catalog"}, {"field", "data"}, {"value", Json::object()}}).ok);
  std::promise<std::pair<Status, std::thread::id>> done;
  const std::string text = "[\"big\"]";
  // Calls the sink directly rather than through upload(), because the callback has to note the
  // thread it runs on.
  b.routes->sinks.at(0)->receive(Bytes(text.begin(), text.end()), [&done](Status s) {
    done.set_value({std::move(s), std::this_thread::get_id()});
  });
  auto answer = done.get_future();
  // A bounded wait: a sink that never answers fails the test after ten seconds instead of hanging
  // it.
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto [status, thread] = answer.get();
  EXPECT_TRUE(status);
  EXPECT_NE(thread, std::this_thread::get_id());
  EXPECT_EQ(b.s.cmd("get", {{"rid", b.rid}, {"key", "catalog"}}).value, Json::array({{{"data", text}}, true}));
}

#if !defined(__SANITIZE_ADDRESS__)
// In a child process: an upload whose copy finds no memory; 0 when it answered so.
int upload_without_memory() {
  // Must not run in the test process itself, since the lowered address space limit would stay in
  // force for everything after it.
  Bulk b;
  (void)b.s.cmd("set_bulk", {{"rid", b.rid}, {"key", "k"}, {"field", "data"}, {"value", Json::object()}});
  // The body is allocated before the limit is set, so it counts as memory already in use. A copy
  // needs another 256 MiB, far more than the 64 MiB of room left below.
  Bytes body(std::size_t{256} << 20, 'a');
  long pages = 0;
  // The first number in statm is the process's total virtual size in pages, the same quantity that
  // RLIMIT_AS bounds.
  std::ifstream("/proc/self/statm") >> pages;
  // Current size plus 64 MiB. With 100,000 pages of 4096 bytes that is 409,600,000 + 67,108,864 =
  // 476,708,864 bytes.
  rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (std::size_t{64} << 20);
  struct rlimit limit {
    room, room
  };
  ::setrlimit(RLIMIT_AS, &limit);
  std::promise<Status> done;
  // Moved in, so that handing over the body takes no second allocation of its size and the
  // shortage is met inside the sink.
  b.routes->sinks.at(0)->receive(std::move(body), [&done](Status s) { done.set_value(std::move(s)); });
  auto status = done.get_future().get();
  return !status && status.error() == kBodyOutOfMemory ? 0 : 1;
}

// No memory for the copy of the text is the program's fault: the upload's answer says so
// (the page server turns it into a 500), and the process goes on.
TEST(StoreBulkDeathTest, AnUploadWithoutMemoryAnswersOutOfMemory) {
  // In this style the child starts the test binary afresh and runs up to the statement under test,
  // rather than continuing from a fork of a process that may have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit ends the child at once with the function's result, without running exit handlers or
  // static destructors under the memory limit.
  EXPECT_EXIT(std::_Exit(upload_without_memory()), ::testing::ExitedWithCode(0), "");
}
#endif

// Covers a value that is no object, an unknown store and a missing field name, then an app that
// has no body routes at all.
TEST(StoreBulk, RefusedSets) {
  Bulk b;
  auto list = b.s.cmd("set_bulk", {{"rid", b.rid}, {"key", "k"}, {"field", "data"}, {"value", Json::array()}});
  EXPECT_FALSE(list.ok);
  EXPECT_EQ(list.value, "invalid type: sequence, expected a map");
  EXPECT_FALSE(b.s.cmd("set_bulk", {{"rid", 999}, {"key", "k"}, {"field", "data"}, {"value", Json::object()}}).ok);
  EXPECT_FALSE(b.s.cmd("set_bulk", {{"rid", b.rid}, {"key", "k"}, {"value", Json::object()}}).ok);
  // A refusal comes before any address is handed out, so no sink may be left waiting for a body.
  EXPECT_TRUE(b.routes->sinks.empty());

  TempDir tmp;
  StoreApp bare(tmp.path());
  Rid rid = bare.load("x.json");
  auto without = bare.cmd("set_bulk", {{"rid", rid}, {"key", "k"}, {"field", "data"}, {"value", Json::object()}});
  EXPECT_FALSE(without.ok);
  EXPECT_EQ(without.value, "The store takes no uploads here.");
}

TEST(StoreBulk, ReadingServesTheTextApart) {
  Bulk b;
  // 3,145,745 bytes. The length is odd, so with pieces of an even size the last one is a short
  // one.
  const std::string big(3 * 1024 * 1024 + 17, 'x');  // more than one piece
  ASSERT_TRUE(b.s.cmd("set", {{"rid", b.rid}, {"key", "catalog"}, {"value", {{"version", 1}, {"data", big}}}}).ok);
  ASSERT_TRUE(b.s.cmd("set", {{"rid", b.rid}, {"key", "number"}, {"value", {{"data", 5}}}}).ok);
  ASSERT_TRUE(b.s.cmd("set", {{"rid", b.rid}, {"key", "text"}, {"value", "plain"}}).ok);

  auto served = b.s.cmd("get_bulk", {{"rid", b.rid}, {"key", "catalog"}, {"field", "data"}});
  ASSERT_TRUE(served.ok) << served.value;
  // The text is taken out of the value and reachable through the address alone; the other members
  // stay in the answer.
  EXPECT_EQ(served.value, Json({{"value", {{"version", 1}}}, {"bodyUrl", "http://zibtv.localhost:1/__zib_body/1"}}));
  EXPECT_EQ(pump(*b.routes->sources.at(0)), big);

  struct Case {
    std::string what, key;
    Json answer;
  };
  // With no text to serve apart, the answer is a success without bodyUrl: null for a missing key,
  // otherwise the whole value.
  for (const auto& c : std::vector<Case>{
           {"a missing key", "none", Json()},
           {"a field that is no text", "number", Json{{"value", {{"data", 5}}}}},
           {"a value that is no object", "text", Json{{"value", "plain"}}},
       }) {
    auto a = b.s.cmd("get_bulk", {{"rid", b.rid}, {"key", c.key}, {"field", "data"}});
    EXPECT_TRUE(a.ok) << c.what;
    EXPECT_EQ(a.value, c.answer) << c.what;
  }
  // Still the one source from the first get_bulk: the three cases above published nothing.
  EXPECT_EQ(b.routes->sources.size(), 1u);
}

// Whatever happens to the store between two pieces, the rest of the body is the rest of the
// text that was asked for: never a piece of the new value, never freed memory.
TEST(StoreBulk, AServedTextStaysTheOneAskedFor) {
  std::string old_text(3 * 1024 * 1024 + 17, 'o');
  // Sets a letter every 4099 bytes: 'a' at 0, 'r' at 4099 (4099 % 26 is 17), 'i' at 8198. The
  // pattern repeats after 106,574 bytes, so pieces of a power-of-two size that are swapped or
  // repeated do not compare equal.
  for (std::size_t i = 0; i < old_text.size(); i += 4099) old_text[i] = static_cast<char>('a' + i % 26);
  // Same length as the old text, so a mix of both could not be told by its size, only by its
  // content.
  const std::string new_text(old_text.size(), 'n');
  struct Case {
    std::string what;
    std::function<void(Bulk&)> meanwhile;
  };
  for (const auto& c : std::vector<Case>{
           {"set",
            [&](Bulk& b) {
              ASSERT_TRUE(b.s.cmd("set", {{"rid", b.rid}, {"key", "catalog"}, {"value", {{"data", new_text}}}}).ok);
            }},
           {"delete",
            [](Bulk& b) {
              ASSERT_TRUE(b.s.cmd("delete", {{"rid", b.rid}, {"key", "catalog"}}).ok);
            }},
           {"clear",
            [](Bulk& b) {
              ASSERT_TRUE(b.s.cmd("clear", {{"rid", b.rid}}).ok);
            }},
           {"reset",
            [](Bulk& b) {
              ASSERT_TRUE(b.s.cmd("reset", {{"rid", b.rid}}).ok);
            }},
           {"reload",
            [&](Bulk& b) {
              testing::write_text(b.s.file("catalog.json"), Json{{"catalog", {{"data", new_text}}}}.dump());
              auto a = b.s.cmd("reload", {{"rid", b.rid}, {"ignoreDefaults", true}});
              ASSERT_TRUE(a.ok) << a.value;
            }},
           {"an upload",
            [&](Bulk& b) {
              Json args{{"rid", b.rid}, {"key", "catalog"}, {"field", "data"}, {"value", Json::object()}};
              ASSERT_TRUE(b.s.cmd("set_bulk", std::move(args)).ok);
              ASSERT_TRUE(upload(*b.routes->sinks.at(0), new_text));
            }},
           {"close", [](Bulk& b) { ASSERT_TRUE(b.s.close(b.rid).ok); }},
       }) {
    // A fresh store for each case, since closing or clearing it would spoil the next one.
    Bulk b;
    ASSERT_TRUE(b.s.cmd("set", {{"rid", b.rid}, {"key", "catalog"}, {"value", {{"data", old_text}}}}).ok);
    ASSERT_TRUE(b.s.cmd("get_bulk", {{"rid", b.rid}, {"key", "catalog"}, {"field", "data"}}).ok);
    // The routes keep the source alive through their shared pointer, so this reference stays valid
    // even when the case closes the store.
    BodySource& source = *b.routes->sources.at(0);
    std::promise<Result<Bytes>> first;
    // One piece is read before the change and the rest after it, which puts the change in the
    // middle of the body.
    source.next([&first](Result<Bytes> p) { first.set_value(std::move(p)); });
    auto piece = first.get_future().get();
    ASSERT_TRUE(piece) << c.what;
    c.meanwhile(b);
    std::string served(piece->begin(), piece->end());
    served += pump(source);
    // Compares inside EXPECT_TRUE so that a failure prints the size and a count, not two texts of
    // 3 MiB.
    EXPECT_TRUE(served == old_text) << c.what << ": " << served.size() << " bytes, "
                                    << std::count(served.begin(), served.end(), 'n') << " of the new text";
  }
}

// Reading falls back to the full record when no body routes are managed, whereas set_bulk is
// refused in the same situation.
TEST(StoreBulk, WithoutAPageServerTheValueComesWhole) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("x.json");
  Json record{{"version", 1}, {"data", "text"}};
  ASSERT_TRUE(s.cmd("set", {{"rid", rid}, {"key", "catalog"}, {"value", record}}).ok);
  EXPECT_EQ(s.cmd("get_bulk", {{"rid", rid}, {"key", "catalog"}, {"field", "data"}}).value, Json({{"value", record}}));
}

}  // namespace
}  // namespace zib::store
