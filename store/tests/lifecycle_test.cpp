/*
 * Follows stores from load through save, replacement, close and exit, comparing what the commands
 * answer with what lies on disk. Each test creates its TempDir before the StoreApp, so the
 * application is gone before its folder is removed. Counting writes as well as reading files shows
 * a needless save that would leave the same text behind. Autosaves come due only when a test
 * advances the manual clock.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>

#include <algorithm>
#include <future>
#include <set>
#include <thread>

#include "platform/services/log.h"
#include "store/state.h"
#include "store/tests/fixture.h"

namespace zib::store {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::StoreApp;
using testing::TempDir;

// The answer is an array of [key, value] pairs, such as `[["a", 1]]`; an error would come back as
// a string and fail the comparison.
Json entries(StoreApp& s, Rid rid) { return s.cmd("entries", Json{{"rid", rid}}).value; }

// Gives the permission bits along with setuid, setgid and sticky. A failed stat gives 0, so a
// missing file cannot pass for one with mode 0600.
unsigned mode_of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(StoreLoad, DefaultsAndTheFile) {
  struct Case {
    std::string what;
    std::optional<std::string> file;  // the file's text, none: no file
    Json options;
    Json expected;
    bool file_stays = false;  // else it was never there or was set aside
  };
  // The key `both` is in the defaults and in the file, so its value tells which side won, while
  // `d` and `f` tell whether the keys of either side alone were kept.
  const Json defaults{{"d", 1}, {"both", "default"}};
  for (const auto& c : std::vector<Case>{
           {"no file, no defaults", std::nullopt, Json::object(), Json::object()},
           {"no file: the defaults", std::nullopt, Json{{"defaults", defaults}}, defaults},
           {"the file laid over the defaults", R"({"both": "file", "f": 2})", Json{{"defaults", defaults}},
            Json{{"d", 1}, {"both", "file"}, {"f", 2}}, true},
           {"overrideDefaults: the file alone", R"({"both": "file", "f": 2})",
            Json{{"defaults", defaults}, {"overrideDefaults", true}}, Json{{"both", "file"}, {"f", 2}}, true},
           {"overrideDefaults without a file keeps the defaults", std::nullopt,
            Json{{"defaults", defaults}, {"overrideDefaults", true}}, defaults},
           {"createNew does not read the file", R"({"f": 2})", Json{{"defaults", defaults}, {"createNew", true}},
            defaults, true},
           {"broken JSON: the defaults", R"({"f": )", Json{{"defaults", defaults}}, defaults},
           {"an array: the defaults", "[1, 2]", Json{{"defaults", defaults}}, defaults},
           {"an empty file: nothing", "", Json::object(), Json::object()},
       }) {
    // The cases share one file name, so each needs a folder of its own.
    TempDir tmp;
    StoreApp s(tmp.path());
    if (c.file) testing::write_text(s.file("l.json"), *c.file);
    Rid rid = s.load("l.json", c.options);
    Json want = Json::array();
    // Json iterates its keys in sorted order, so the comparison also fixes the order in which
    // entries are returned.
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it) want.push_back(Json::array({it.key(), *it}));
    EXPECT_EQ(entries(s, rid), want) << c.what;
    // A load writes nothing: the file is made by the first save.
    EXPECT_EQ(s.writes(), 0) << c.what;
    // Has to be checked while the store is still open, because closing it would create the file.
    EXPECT_EQ(fs::exists(s.file("l.json")), c.file_stays) << c.what;
  }
}

TEST(StoreLoad, ThePrettyFileAfterSave) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("zibtv-state.bin");
  // An explicit save writes even though nothing was set, and an empty store gives `{}`.
  ASSERT_TRUE(s.cmd("save", Json{{"rid", rid}}).ok);
  EXPECT_EQ(testing::read_text(s.file("zibtv-state.bin")), "{}");
  ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", "k"}, {"value", 1}}).ok);
  ASSERT_TRUE(s.cmd("save", Json{{"rid", rid}}).ok);
  EXPECT_EQ(testing::read_text(s.file("zibtv-state.bin")), "{\n  \"k\": 1\n}");
}

TEST(StoreLoad, OnePathOneStore) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid first = s.load("same.json", Json{{"autoSave", false}, {"defaults", Json{{"a", 1}}}});
  // Options of a later load are ignored; other spellings of the path are the same store.
  for (const char* spelling : {"same.json", "./same.json"}) {
    // The later call asks for another autoSave and another default, and the checks below look for
    // traces of both.
    EXPECT_EQ(s.load(spelling, Json{{"autoSave", 0}, {"defaults", Json{{"b", 2}}}}), first);
  }
  EXPECT_EQ(entries(s, first), Json::array({Json::array({"a", 1})}));
  ASSERT_TRUE(s.cmd("set", Json{{"rid", first}, {"key", "c"}, {"value", 3}}).ok);
  EXPECT_EQ(s.writes(), 0);  // still the first load's autoSave: off
  // A different file is a different store.
  EXPECT_NE(s.load("other.json"), first);
}

TEST(StoreLoad, ConcurrentLoadsOfOnePathShareOneStore) {
  TempDir tmp;
  StoreApp s(tmp.path());
  testing::write_text(s.file("race.json"), R"({"a": 1})");
  // A race may go well by luck, so it is run twenty times.
  for (int round = 0; round < 20; ++round) {
    std::vector<std::future<zib::testing::Answer>> loads;
    for (int i = 0; i < 8; ++i)
      loads.push_back(std::async(std::launch::async, [&] {
        return s.cmd("load", Json{{"path", "race.json"}, {"options", Json{{"autoSave", false}}}});
      }));
    std::set<Rid> ids;
    // Equal ids fall together in the set, so a size of 1 means that all eight threads were given
    // the same store.
    for (auto& f : loads) ids.insert(f.get().value.get<Rid>());
    ASSERT_EQ(ids.size(), 1u) << "round " << round;
    EXPECT_EQ(s.cmd("get_store", Json{{"path", "race.json"}}).value, *ids.begin());
    // Closing forgets the path, so the next round starts with no store and races again. The
    // content still equals the file's, so the close writes nothing and the count after the loop
    // stays 0.
    ASSERT_TRUE(s.close(*ids.begin()).ok);
  }
  // The losers of each race never wrote the file.
  EXPECT_EQ(s.writes(), 0);
}

TEST(StoreLoad, CreateNewReplacesTheLoadedStore) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid old = s.load("cn.json");
  // Autosave is off and no save is asked for, so when this key is found in the file below, it was
  // the replacement that wrote the old store out.
  ASSERT_TRUE(s.cmd("set", Json{{"rid", old}, {"key", "old"}, {"value", 1}}).ok);
  auto fresh = s.cmd("load", Json{{"path", "cn.json"}, {"options", Json{{"createNew", true}, {"autoSave", false}}}});
  ASSERT_TRUE(fresh.ok);
  Rid rid = fresh.value.get<Rid>();
  EXPECT_NE(rid, old);
  auto gone = s.cmd("keys", Json{{"rid", old}});
  EXPECT_EQ(gone.value, "The resource id " + std::to_string(old) + " is invalid.");
  EXPECT_EQ(entries(s, rid), Json::array());
  // The file keeps the old content until the new store is saved.
  EXPECT_EQ(testing::read_text(s.file("cn.json")), "{\n  \"old\": 1\n}");
  // Closing the replaced id cannot unmap the new store.
  EXPECT_FALSE(s.close(old).ok);
  // The path must still lead to the new store after the failed close; a close that forgot the path
  // by name would answer null here.
  EXPECT_EQ(s.cmd("get_store", Json{{"path", "cn.json"}}).value, rid);
  ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", "new"}, {"value", 2}}).ok);
  ASSERT_TRUE(s.cmd("save", Json{{"rid", rid}}).ok);
  EXPECT_EQ(testing::read_text(s.file("cn.json")), "{\n  \"new\": 2\n}");
}

TEST(StoreLoad, AReplacedStoreStillHeldNeverOverwritesTheNewOne) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid old = s.load("held.json");
  // A command still running on the old store holds it past its replacement.
  auto held = s.app().resources().get<Store>(old);
  // Gives the old store content that differs from the new one's, so a late write by it would show
  // in the file.
  ASSERT_TRUE(s.cmd("set", Json{{"rid", old}, {"key", "old"}, {"value", 1}}).ok);
  Rid rid = s.cmd("load", Json{{"path", "held.json"}, {"options", Json{{"createNew", true}}}}).value.get<Rid>();
  ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", "new"}, {"value", 2}}).ok);
  ASSERT_TRUE(s.cmd("save", Json{{"rid", rid}}).ok);
  // Done after the new store's save on purpose: anything the old store wrote now would land last
  // and bring `old` back.
  held.reset();  // its last reference goes
  EXPECT_EQ(testing::read_text(s.file("held.json")), "{\n  \"new\": 2\n}");
}

TEST(StoreLoad, CloseForgetsThePathAndWrites) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("cl.json");
  ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", "a"}, {"value", 1}}).ok);
  ASSERT_TRUE(s.close(rid).ok);
  // Close itself saved the pending change, as autosave is off and no save was called.
  EXPECT_EQ(s.writes(), 1);
  EXPECT_EQ(s.cmd("get_store", Json{{"path", "cl.json"}}).value, nullptr);
  EXPECT_EQ(s.cmd("keys", Json{{"rid", rid}}).value, "The resource id " + std::to_string(rid) + " is invalid.");
  // Loading again reads the file anew.
  testing::write_text(s.file("cl.json"), R"({"b": 2})");
  // The file was changed from outside in between, so finding `b` and not `a` shows that no content
  // of the closed store was kept in memory.
  Rid again = s.load("cl.json");
  EXPECT_NE(again, rid);
  EXPECT_EQ(entries(s, again), Json::array({Json::array({"b", 2})}));
  // Closing a store whose content is what its file holds writes nothing more.
  ASSERT_TRUE(s.close(again).ok);
  EXPECT_EQ(s.writes(), 1);
  // A store that never had a file gets one at close.
  ASSERT_TRUE(s.close(s.load("never.json")).ok);
  EXPECT_EQ(testing::read_text(s.file("never.json")), "{}");
}

TEST(StoreLoad, ExitWritesEveryOpenStoreOnce) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid a = s.load("x1.json");
  // The set below leaves this store with an autosave timer pending, which exit has to deal with.
  Rid b = s.load("x2.json", Json{{"autoSave", 100}});
  Rid closed = s.load("x3.json");
  ASSERT_TRUE(s.cmd("set", Json{{"rid", b}, {"key", "k"}, {"value", 1}}).ok);
  ASSERT_TRUE(s.close(closed).ok);
  // Taken after x3 is closed, so the write made by that close is not mistaken for one of the two
  // expected at exit.
  const int before = s.writes();
  s.app().dispatch_run_event(RunEvent::ExitRequested);
  // The event by itself writes nothing; the saves come with request_exit.
  EXPECT_EQ(s.writes(), before);
  s.app().request_exit(0);
  // One write for x1, which has no file yet though nothing was set, and one for x2. The closed x3
  // adds none.
  EXPECT_EQ(s.writes(), before + 2);
  EXPECT_EQ(testing::read_text(s.file("x1.json")), "{}");
  EXPECT_EQ(testing::read_text(s.file("x2.json")), "{\n  \"k\": 1\n}");
  // A full second is well past the 100 ms delay, so a timer left alive would run here and raise
  // the count.
  s.clock().advance(1s);  // the pending autosave was cancelled
  EXPECT_EQ(s.writes(), before + 2);
  (void)a;
}

TEST(StoreLoad, EscapingPathsAreRefusedByLoad) {
  TempDir tmp;
  StoreApp s(tmp.path());
  // An absolute path, a climb straight out, a climb hidden behind a step down, and an embedded
  // NUL. The last needs the explicit length 3, or the string would end at `a`.
  for (const std::string& path :
       std::vector<std::string>{"/etc/passwd", "../escape.json", "a/../../escape.json", std::string("a\0b", 3)}) {
    auto a = s.cmd("load", Json{{"path", path}});
    EXPECT_FALSE(a.ok) << path;
    EXPECT_EQ(a.value.get<std::string>().rfind("invalid store path: ", 0), 0u) << a.value;
    EXPECT_FALSE(s.cmd("get_store", Json{{"path", path}}).ok);
  }
  // The store folder lies directly under the temporary one, so this is where `../escape.json`
  // would have landed.
  EXPECT_FALSE(fs::exists(tmp.path() / "escape.json"));
}

TEST(StoreLoad, FilesArePrivate) {
  TempDir tmp;
  StoreApp s(tmp.path());
  ::umask(0);  // even with a permissive umask
  // The second name lies two folders down, so that the modes of folders made along the way can be
  // checked too.
  for (const char* name : {"zibtv-sync.bin", "nested/deeper/home-1.json"}) {
    Rid rid = s.load(name);
    ASSERT_TRUE(s.cmd("save", Json{{"rid", rid}}).ok) << name;
    // With a umask of 0 a file created with the common 0666 would keep it, so 0600 can only come
    // from the store's own choice of mode.
    EXPECT_EQ(mode_of(s.file(name)), 0600u) << name;
  }
  ::umask(022);
  // Each level is checked separately, since a mode given to the innermost folder alone would leave
  // its parents open to others.
  for (const auto& dir : {s.folder(), s.folder() / "nested", s.folder() / "nested/deeper"})
    EXPECT_EQ(mode_of(dir), 0700u) << dir;
}

// Puts a logger for warnings in place for as long as it lives, and reads its file back as text.
// Captures do not nest: the destructor installs null, not the logger that was there before.
class LogCapture {
 public:
  explicit LogCapture(const fs::path& folder) {
    logger_ = std::make_shared<log::Logger>(log::Options{log::Level::Warn, folder, 1 << 20, false});
    log::install(logger_);
  }
  ~LogCapture() { log::install(nullptr); }
  std::string text() const { return testing::read_text(logger_->file_path()); }

 private:
  std::shared_ptr<log::Logger> logger_;
};

TEST(StoreLoad, AnUnparsableFileIsSetAside) {
  TempDir tmp;
  // Made before the application, so it outlives it, and in a folder beside the store's, so the log
  // file is not met when the store folder is listed.
  LogCapture logs(tmp.path() / "logs");
  StoreApp s(tmp.path());
  // Cut off in the middle, and holding words that are easy to search for in the log afterwards.
  const std::string broken = R"({"profiles": [{"password": "hunter2")";
  testing::write_text(s.file("zibtv-state.bin"), broken);
  Rid rid = s.load("zibtv-state.bin");
  // The load still succeeds, with an empty store in place of the unreadable content.
  EXPECT_EQ(s.cmd("length", Json{{"rid", rid}}).value, 0);
  // The only copy is kept under another name before anything can overwrite it.
  std::vector<fs::path> aside;
  // Only the prefix is compared, as the rest of the name is the store's to choose.
  for (const auto& e : fs::directory_iterator(s.folder()))
    if (e.path().filename().string().rfind("zibtv-state.bin.corrupt-", 0) == 0) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(testing::read_text(aside[0]), broken);
  EXPECT_FALSE(fs::exists(s.file("zibtv-state.bin")));
  ASSERT_TRUE(s.cmd("save", Json{{"rid", rid}}).ok);
  // Read a second time because the save in between creates the original name anew and must not
  // touch the copy.
  EXPECT_EQ(testing::read_text(aside[0]), broken);
  // One warning naming the file, nothing of what it held.
  const std::string text = logs.text();
  // A log record ends in a newline, so one newline means one record.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find(s.file("zibtv-state.bin").string()), std::string::npos) << text;
  EXPECT_NE(text.find("[WARN]"), std::string::npos) << text;
  EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
  EXPECT_EQ(text.find("password"), std::string::npos) << text;
  // A second corrupt copy gets a name of its own.
  testing::write_text(s.file("again.json"), "[");
  // Planted by hand under the same prefix; it must survive, and it counts among the copies below.
  testing::write_text(s.file("again.json.corrupt-x"), "keep");
  ASSERT_TRUE(s.close(s.load("again.json")).ok);
  testing::write_text(s.file("again.json"), "]");
  s.load("again.json");
  int copies = 0;
  for (const auto& e : fs::directory_iterator(s.folder()))
    copies += e.path().filename().string().rfind("again.json.corrupt-", 0) == 0;
  // The planted file, the copy of `[` and the copy of `]`. Fewer would mean that one copy had
  // replaced another.
  EXPECT_EQ(copies, 3);
}

TEST(StoreLoad, LeftoversOfDeadWritersAreRemoved) {
  TempDir tmp;
  StoreApp s(tmp.path());
  // A pid that cannot be running: a reaped child's.
  pid_t dead = ::fork();
  // _exit ends the child at once, without running the exit handlers or flushing the buffers it
  // inherited from the test process.
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  // The name holds the store file's name, the writer's pid and a number. Three leftovers differ in
  // one respect each: a dead writer, a living one, and a dead one of another store file.
  const fs::path stale = s.file(".t.json.tmp-" + std::to_string(dead) + "-1");
  // The parent process is certainly running and is not this one, so its half-written file may
  // still be in use and has to stay.
  const fs::path live = s.file(".t.json.tmp-" + std::to_string(::getppid()) + "-1");
  const fs::path other = s.file(".u.json.tmp-" + std::to_string(dead) + "-1");
  for (const auto& p : {stale, live, other}) testing::write_text(p, "{\"half");
  s.load("t.json");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  // Loading t.json clears up after t.json only, even though the writer of this one is dead too.
  EXPECT_TRUE(fs::exists(other));
}

TEST(StoreLoad, LinksInsideTheFolderLeadNowhereElse) {
  TempDir tmp;
  StoreApp s(tmp.path());
  // Beside the store folder, not in it, so whatever changes here was reached through a link.
  const fs::path outside = tmp.path() / "outside";
  fs::create_directories(outside);
  fs::create_directories(s.folder());
  testing::write_text(outside / "x.json", R"({"secret": 1})");
  testing::write_text(outside / "target.json", R"({"secret": 2})");
  fs::create_directory_symlink(outside, s.file("sub"));
  fs::create_symlink(outside / "target.json", s.file("linked.json"));
  struct Case {
    const char* path;
    bool saved;
  };
  // A link on the way to the file makes both save and reload fail. A link as the file itself does
  // not stop the save, which puts a regular file in its place.
  for (const auto& c : std::vector<Case>{{"sub/x.json", false}, {"sub/new.json", false}, {"linked.json", true}}) {
    Rid rid = s.load(c.path);
    EXPECT_EQ(s.cmd("length", Json{{"rid", rid}}).value, 0) << c.path;  // nothing was read through the link
    ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", "k"}, {"value", 1}}).ok) << c.path;
    EXPECT_EQ(s.cmd("save", Json{{"rid", rid}}).ok, c.saved) << c.path;
    // Comes after the save for a reason: by now linked.json is a regular file and can be read,
    // while the paths under `sub` still lead through the link.
    EXPECT_EQ(s.cmd("reload", Json{{"rid", rid}}).ok, c.saved) << c.path;
    // The answer is not checked, because for the paths under `sub` the store has content that
    // cannot be saved.
    s.close(rid);
  }
  EXPECT_EQ(testing::read_text(outside / "x.json"), R"({"secret": 1})");
  EXPECT_EQ(testing::read_text(outside / "target.json"), R"({"secret": 2})");
  EXPECT_FALSE(fs::exists(outside / "new.json"));
  // Just the two files made above: a temporary file left behind by a failed save would be a third.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 2);
  // A link in the file's own place is replaced by the file, not written through.
  EXPECT_FALSE(fs::is_symlink(s.file("linked.json")));
  EXPECT_EQ(testing::read_text(s.file("linked.json")), "{\n  \"k\": 1\n}");
}

// Saves that no page call waits for still leave a trace: the file and the system's error.
TEST(StoreSave, FailuresNobodyAnswersForAreLogged) {
  struct Case {
    const char* name;
    std::function<void(StoreApp&, Rid)> trigger;
  };
  // Three ways to start a save without a save command: a timer coming due, a close and the end of
  // the application.
  for (const auto& c : std::vector<Case>{
           {"autosave", [](StoreApp&s, Rid) { s.clock().advance(1s); }},
           {"close", [](StoreApp&s, Rid rid) { s.close(rid); }},
           {"exit", [](StoreApp&s, Rid) { s.app().request_exit(0); }},
       }) {
    TempDir tmp;
    LogCapture logs(tmp.path() / "logs");
    StoreApp s(tmp.path());
    // The 100 ms delay gives the autosave case a timer to run out; the other two cases save before
    // the clock is ever moved.
    Rid rid = s.load("blocked/x.json", Json{{"autoSave", 100}, {"defaults", Json::object()}});
    // A plain file where the folder must go: no save can succeed.
    fs::create_directories(s.folder());
    testing::write_text(s.file("blocked"), "");
    ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", "k"}, {"value", 1}}).ok) << c.name;
    c.trigger(s, rid);
    // Read while the application is still alive, so a record written during its teardown cannot
    // stand in for the one the trigger must leave.
    const std::string text = logs.text();
    EXPECT_NE(text.find(s.file("blocked/x.json").string()), std::string::npos) << c.name << ": " << text;
    // The path alone would not tell why the save failed, so the system's own error text has to be
    // in the log as well.
    EXPECT_NE(text.find("Not a directory (os error 20)"), std::string::npos) << c.name << ": " << text;
  }
}

}  // namespace
}  // namespace zib::store
