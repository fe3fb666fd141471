/*
 * Checks when a store writes its file without being asked, and what cancels or delays that write.
 * Most tests advance a manual clock and count writes, so a wait of hours costs no real time; the
 * last one runs on the runtime's timers and has to poll. Each test works in its own temporary
 * folder with a new application, so its counts and files are independent of the others.
 */
#include <gtest/gtest.h>

#include <thread>

#include "store/options.h"
#include "store/tests/fixture.h"

namespace zib::store {
namespace {

using namespace std::chrono_literals;
using testing::StoreApp;
using testing::TempDir;

// A failed ASSERT in a helper returns from the helper only: the failure is recorded, but the
// calling test carries on.
void put(StoreApp& s, Rid rid, const std::string& key, Json value) {
  ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", key}, {"value", std::move(value)}}).ok);
}

TEST(StoreAutosave, OffNeverWritesOnItsOwn) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("off.json", Json{{"autoSave", false}});
  put(s, rid, "a", 1);
  s.clock().advance(24h);
  EXPECT_EQ(s.writes(), 0);
  // Off means that no timer is armed at all, not one that is merely far away.
  EXPECT_EQ(s.clock().pending(), 0u);
  ASSERT_TRUE(s.cmd("save", Json{{"rid", rid}}).ok);
  EXPECT_EQ(s.writes(), 1);
}

TEST(StoreAutosave, ZeroWritesBeforeTheAnswer) {
  TempDir tmp;
  StoreApp s(tmp.path());
  // Zero is a delay that is present, unlike `false`, which gives none. The clock is never advanced
  // in this test, so each write must happen inside the set command itself.
  Rid rid = s.load("zero.json", Json{{"autoSave", 0}});
  for (int i = 1; i <= 3; ++i) {
    put(s, rid, "a", i);
    EXPECT_EQ(s.writes(), i);
    EXPECT_EQ(testing::read_text(s.file("zero.json")), "{\n  \"a\": " + std::to_string(i) + "\n}");
  }
  EXPECT_EQ(s.clock().pending(), 0u);
}

TEST(StoreAutosave, ABurstIsSavedOnceAfterTheLastChange) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("burst.json", Json{{"autoSave", true}});
  for (int i = 0; i < 10; ++i) {
    put(s, rid, "a", i);
    EXPECT_LE(s.clock().pending(), 1u);  // one waiting save per store, never more
    s.clock().advance(10ms);
  }
  // The clock stands at 100 ms, the full delay after the first change, but the last change came at
  // 90 ms and restarted the wait.
  EXPECT_EQ(s.writes(), 0);
  s.clock().advance(89ms);  // 99 ms after the last change
  EXPECT_EQ(s.writes(), 0);
  s.clock().advance(1ms);
  EXPECT_EQ(s.writes(), 1);
  EXPECT_EQ(testing::read_text(s.file("burst.json")), "{\n  \"a\": 9\n}");
  // A change after the save starts a new wait and a second write.
  put(s, rid, "a", 10);
  s.clock().advance(100ms);
  EXPECT_EQ(s.writes(), 2);
}

TEST(StoreAutosave, ExplicitSaveEndsThePendingWait) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("pending.json", Json{{"autoSave", 100}});
  put(s, rid, "a", 1);
  s.clock().advance(50ms);
  ASSERT_TRUE(s.cmd("save", Json{{"rid", rid}}).ok);
  EXPECT_EQ(s.writes(), 1);
  // The wait had 50 ms left when the explicit save came; an hour later it would long have fired if
  // it were still armed.
  s.clock().advance(1h);
  EXPECT_EQ(s.writes(), 1);
}

TEST(StoreAutosave, WhichCommandsSchedule) {
  struct Case {
    std::string command;
    Json extra;
    bool schedules;
  };
  for (const auto& c : std::vector<Case>{
           {"set", Json{{"key", "k"}, {"value", 1}}, true},
           {"delete", Json{{"key", "a"}}, true},
           {"delete", Json{{"key", "missing"}}, false},
           {"clear", Json::object(), true},
           {"reset", Json::object(), true},
           {"get", Json{{"key", "a"}}, false},
           {"keys", Json::object(), false},
           {"reload", Json::object(), false},
       }) {
    TempDir tmp;
    StoreApp s(tmp.path());
    Rid rid = s.load("which.json", Json{{"autoSave", 5}});
    // Gives the commands a key to act on. The 5 ms that follow let this change's own save finish,
    // so `before` already includes it and the difference below counts only the command under test.
    put(s, rid, "a", 1);
    s.clock().advance(5ms);
    const int before = s.writes();
    Json args = c.extra;
    args["rid"] = rid;
    ASSERT_TRUE(s.cmd(c.command, args).ok) << c.command;
    s.clock().advance(5ms);
    EXPECT_EQ(s.writes() - before, c.schedules ? 1 : 0) << c.command << " " << c.extra;
  }
}

TEST(StoreAutosave, ClearOfAnEmptyStoreStillSchedules) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("empty.json", Json{{"autoSave", 20}});
  // The cache is empty before and after, yet the clear counts as a change, and its save creates
  // the file.
  ASSERT_TRUE(s.cmd("clear", Json{{"rid", rid}}).ok);
  s.clock().advance(20ms);
  EXPECT_EQ(s.writes(), 1);
  EXPECT_EQ(testing::read_text(s.file("empty.json")), "{}");
}

TEST(StoreAutosave, AHugeDelayIsClamped) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("huge.json", Json{{"autoSave", 18446744073709551615ull}});
  put(s, rid, "a", 1);
  ASSERT_EQ(s.clock().requested().size(), 1u);
  // The manual clock records the delay it was asked for, so the clamp can be checked without
  // advancing through some 24.8 days.
  EXPECT_EQ(s.clock().requested()[0], kMaxAutosaveDelay);
  s.clock().advance(1h);
  EXPECT_EQ(s.writes(), 0);
}

TEST(StoreAutosave, AClosedStoreIsNotWrittenByItsOldTimer) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("closed.json", Json{{"autoSave", 100}});
  put(s, rid, "a", 1);
  ASSERT_TRUE(s.close(rid).ok);
  EXPECT_EQ(s.writes(), 1);  // the close wrote it
  // Well past the 100 ms the timer was armed for, so a wait that outlived the store would show as
  // a second write.
  s.clock().advance(1s);
  EXPECT_EQ(s.writes(), 1);
}

// The runtime's own timers drive the program's stores.
TEST(StoreAutosave, RuntimeTimersSave) {
  TempDir tmp;
  StoreApp s(tmp.path(), testing::Options{.manual_clock = false});
  Rid rid = s.load("rt.json", Json{{"autoSave", 1}});
  put(s, rid, "a", 1);
  // Polls for up to about 5 seconds (500 turns of 10 ms) and leaves at the first write, so a slow
  // machine has time and a fast one does not wait.
  for (int i = 0; i < 500 && s.writes() == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(s.writes(), 1);
  // And a huge delay does not overflow the runtime's clock into an immediate save.
  Rid big = s.load("rt-big.json", Json{{"autoSave", 18446744073709551615ull}});
  put(s, big, "a", 1);
  // Changed after the big store on purpose: waiting for this write gives a wrongly immediate save
  // of the other one time to show, in the count or as a file.
  put(s, rid, "b", 2);
  for (int i = 0; i < 500 && s.writes() < 2; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(s.writes(), 2);
  EXPECT_FALSE(std::filesystem::exists(s.file("rt-big.json")));
}

}  // namespace
}  // namespace zib::store
