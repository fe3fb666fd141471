/*
 * Sends commands to a store by name with JSON arguments, as a page would, and pins down the exact
 * answers and error texts. Much of it is tables run against one loaded store, where a row is a
 * command, its arguments and the expected answer. Rows run in order and share the store's cache,
 * so a row can depend on the ones before it. The rest covers load options, reload and save, where
 * files written by hand decide the outcome.
 */
#include <gtest/gtest.h>

#include "store/tests/fixture.h"

namespace zib::store {
namespace {

using testing::StoreApp;
using testing::TempDir;

// One row of a table. The answer holds the command's result when ok is true and its error text
// when it is false.
struct Expect {
  std::string what;
  std::string command;
  Json args;
  bool ok;
  Json answer;
};

// Runs the rows in order on the same store and does not reset it between them, so inserting or
// moving a row can change what later rows see.
void run_table(StoreApp& s, const std::vector<Expect>& cases) {
  for (const auto& c : cases) {
    auto a = s.cmd(c.command, c.args);
    // Checked first, because ok and value mean nothing without an answer. It stops the rest of the
    // table, but only leaves this function: the calling test goes on after it.
    ASSERT_TRUE(a.answered) << c.what;
    EXPECT_EQ(a.ok, c.ok) << c.what << ": " << a.value;
    EXPECT_EQ(a.value, c.answer) << c.what;
  }
}

TEST(StoreCommands, ReadingAnswers) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("r.json");
  // Includes a stored null, which the table uses to tell "present with null" from "missing": get
  // answers [null, true] for one and [null, false] for the other.
  for (const auto& [k, v] : {std::pair<std::string, Json>{"a", 1}, {"n", nullptr}, {"o", Json{{"b", 2}, {"a", 1}}}})
    ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", k}, {"value", v}}).ok);
  // Written in the other order than the value that was set; the comparison is of objects, whose
  // member order does not count here.
  Json o{{"a", 1}, {"b", 2}};
  run_table(s, {
                   {"get of a value", "get", {{"rid", rid}, {"key", "a"}}, true, Json::array({1, true})},
                   {"get of a stored null", "get", {{"rid", rid}, {"key", "n"}}, true, Json::array({nullptr, true})},
                   {"get of a missing key", "get", {{"rid", rid}, {"key", "zz"}}, true, Json::array({nullptr, false})},
                   {"has", "has", {{"rid", rid}, {"key", "n"}}, true, true},
                   {"has of a missing key", "has", {{"rid", rid}, {"key", "zz"}}, true, false},
                   {"keys", "keys", {{"rid", rid}}, true, Json::array({"a", "n", "o"})},
                   {"values in the keys' order", "values", {{"rid", rid}}, true, Json::array({1, nullptr, o})},
                   {"entries",
                    "entries",
                    {{"rid", rid}},
                    true,
                    Json::array({Json::array({"a", 1}), Json::array({"n", nullptr}), Json::array({"o", o})})},
                   {"length", "length", {{"rid", rid}}, true, 3},
                   {"get_store of the loaded path", "get_store", {{"path", "r.json"}}, true, rid},
                   {"get_store of a path never loaded", "get_store", {{"path", "other.json"}}, true, nullptr},
                   {"a rid as a whole float is no integer",
                    "length",
                    {{"rid", 1.0}},
                    false,
                    "invalid args `rid` for command `length`: invalid type: floating point `1.0`, expected u32"},
               });
  // get_store reads nothing and creates nothing.
  EXPECT_FALSE(std::filesystem::exists(s.file("other.json")));
  // The store's own file is missing too: loading a path without a file gives a usable store, and
  // the sets above have not been written out yet.
  EXPECT_FALSE(std::filesystem::exists(s.file("r.json")));
}

// The rows form one story. The store starts with d = 1, a and b are set, a is deleted twice (true,
// then false), reset leaves only d, and clear leaves nothing. Save has to come before reload,
// because with automatic saving off it is what creates the file, and reload fails when there is
// none.
TEST(StoreCommands, ChangingAnswers) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("c.json", Json{{"autoSave", false}, {"defaults", Json{{"d", 1}}}});
  run_table(s, {
                   {"set", "set", {{"rid", rid}, {"key", "a"}, {"value", 1}}, true, nullptr},
                   {"set of null", "set", {{"rid", rid}, {"key", "b"}, {"value", nullptr}}, true, nullptr},
                   {"set replaces", "set", {{"rid", rid}, {"key", "a"}, {"value", "x"}}, true, nullptr},
                   {"after set", "get", {{"rid", rid}, {"key", "a"}}, true, Json::array({"x", true})},
                   {"delete of a present key", "delete", {{"rid", rid}, {"key", "a"}}, true, true},
                   {"delete of a missing key", "delete", {{"rid", rid}, {"key", "a"}}, true, false},
                   {"reset to the defaults", "reset", {{"rid", rid}}, true, nullptr},
                   {"after reset", "entries", {{"rid", rid}}, true, Json::array({Json::array({"d", 1})})},
                   {"clear", "clear", {{"rid", rid}}, true, nullptr},
                   {"after clear", "length", {{"rid", rid}}, true, 0},
                   {"save", "save", {{"rid", rid}}, true, nullptr},
                   {"reload", "reload", {{"rid", rid}}, true, nullptr},
               });
}

// Separates two kinds of failure: arguments that cannot be read, whose message names the argument
// and the command, and a readable rid that leads to no store, whose message names only the id.
TEST(StoreCommands, ArgumentAndLookupErrors) {
  TempDir tmp;
  StoreApp s(tmp.path());
  Rid rid = s.load("e.json");
  // Another kind of resource is no store.
  struct Other final : Resource {};
  // A real id from the same resource table, but of another type. It must be answered just like an
  // id that was never issued.
  Rid other = s.app().resources().add(std::make_shared<Other>());
  // 4294967295 is the largest 32-bit value: it passes as a rid and fails at the lookup. One more,
  // 4294967296, is already refused while the argument is read, so the two rows mark both sides of
  // that border.
  const std::string invalid_max = "The resource id 4294967295 is invalid.";
  run_table(
      s, {
             {"missing rid",
              "get",
              {{"key", "a"}},
              false,
              "invalid args `rid` for command `get`: command get missing required key rid"},
             {"rid as text",
              "keys",
              {{"rid", "1"}},
              false,
              "invalid args `rid` for command `keys`: invalid type: string \"1\", expected u32"},
             {"negative rid",
              "keys",
              {{"rid", -1}},
              false,
              "invalid args `rid` for command `keys`: invalid value: integer `-1`, expected u32"},
             {"rid above 32 bits",
              "keys",
              {{"rid", 4294967296ull}},
              false,
              "invalid args `rid` for command `keys`: invalid value: integer `4294967296`, expected u32"},
             {"rid never issued", "length", {{"rid", 4294967295ull}}, false, invalid_max},
             {"rid never issued, set", "set", {{"rid", 4294967295ull}, {"key", "a"}, {"value", 1}}, false, invalid_max},
             {"rid of another resource",
              "get",
              {{"rid", other}, {"key", "a"}},
              false,
              "The resource id " + std::to_string(other) + " is invalid."},
             {"missing key",
              "get",
              {{"rid", rid}},
              false,
              "invalid args `key` for command `get`: command get missing required key key"},
             {"key as number",
              "set",
              {{"rid", rid}, {"key", 5}, {"value", 1}},
              false,
              "invalid args `key` for command `set`: invalid type: integer `5`, expected a string"},
             {"missing value",
              "set",
              {{"rid", rid}, {"key", "a"}},
              false,
              "invalid args `value` for command `set`: command set missing required key value"},
             {"ignoreDefaults not a boolean",
              "reload",
              {{"rid", rid}, {"ignoreDefaults", "yes"}},
              false,
              "invalid args `ignoreDefaults` for command `reload`: invalid type: string \"yes\", expected a "
              "boolean"},
             {"load without a path", "load", Json::object(), false,
              "invalid args `path` for command `load`: command load missing required key path"},
             {"get_store with a number",
              "get_store",
              {{"path", 3}},
              false,
              "invalid args `path` for command `get_store`: invalid type: integer `3`, expected a string"},
         });
  // Nothing above touched the cache.
  EXPECT_EQ(s.cmd("length", Json{{"rid", rid}}).value, 0);
  // A byte body is no argument object.
  auto bytes = zib::testing::call_bytes(s.app(), "plugin:store|keys", Bytes{1, 2});
  // A body of raw bytes has no keys to look in, so it gets a message of its own instead of the one
  // for a missing key.
  EXPECT_EQ(bytes.value,
            "invalid args `rid` for command `keys`: command keys expected a value for key rid but the IPC call used "
            "a bytes payload");
}

// Loads with unusable options and expects both the precise error and no store left behind, then
// checks two unusual forms that are accepted.
TEST(StoreCommands, LoadOptionErrors) {
  TempDir tmp;
  StoreApp s(tmp.path());
  const std::string head = "invalid args `options` for command `load`: ";
  // One text stands for a bad autoSave of whatever kind: a fraction, a negative number, a text or
  // an object.
  const std::string untagged = head + "data did not match any variant of untagged enum AutoSave";
  struct Case {
    Json options;
    std::string error;
  };
  // Options may come as an object or as an array by position. In the array the second place is
  // autoSave, so "soon" there gives the same error as a bad autoSave in an object. The two unknown
  // function names carry no "invalid args" head: those options could be read, but the named
  // function does not exist.
  for (const auto& c : std::vector<Case>{
           {Json{{"autoSave", 1.5}}, untagged},
           {Json{{"autoSave", -1}}, untagged},
           {Json{{"autoSave", "100"}}, untagged},
           {Json{{"autoSave", Json::object()}}, untagged},
           {Json{{"createNew", nullptr}}, head + "invalid type: null, expected a boolean"},
           {Json{{"overrideDefaults", 1}}, head + "invalid type: integer `1`, expected a boolean"},
           {Json{{"defaults", Json::array()}}, head + "invalid type: sequence, expected a map"},
           {Json{{"serializeFnName", 1}}, head + "invalid type: integer `1`, expected a string"},
           {Json::array({nullptr, nullptr, nullptr, nullptr, false, false, 1}),
            head + "invalid length 7, expected struct LoadStoreOptions with 6 elements"},
           {Json::array({nullptr, "soon"}), untagged},
           {"fast", head + "invalid type: string \"fast\", expected struct LoadStoreOptions"},
           {Json{{"serializeFnName", "toml"}}, "Serialize Function \"toml\" not found"},
           {Json{{"deserializeFnName", "toml"}}, "Deserialize Function \"toml\" not found"},
       }) {
    // The same path in every round, so that a single get_store after the loop can show that none
    // of the loads registered a store.
    auto a = s.cmd("load", Json{{"path", "o.json"}, {"options", c.options}});
    EXPECT_FALSE(a.ok) << c.options;
    EXPECT_EQ(a.value, c.error) << c.options;
  }
  // None of them loaded anything.
  EXPECT_EQ(s.cmd("get_store", Json{{"path", "o.json"}}).value, nullptr);
  // The array form in order, and unknown keys ignored.
  auto arr = s.cmd("load", Json{{"path", "o.json"}, {"options", Json::array({Json{{"k", 1}}, false})}});
  // Two elements where the full form has six: a shorter array is accepted, while the row with
  // seven above is refused.
  ASSERT_TRUE(arr.ok) << arr.value;
  // The key k was never set, so finding it proves that the first element was taken as the
  // defaults.
  EXPECT_EQ(s.cmd("get", Json{{"rid", arr.value}, {"key", "k"}}).value, Json::array({1, true}));
  EXPECT_TRUE(s.cmd("load", Json{{"path", "p.json"}, {"options", Json{{"colour", "blue"}}}}).ok);
}

// Names must match exactly: another case, a trailing space or an extra letter is enough to miss.
// "close" is in the list too, as the store has no command of that name.
TEST(StoreCommands, UnknownNamesAreNotHandled) {
  TempDir tmp;
  StoreApp s(tmp.path());
  for (const char* name : {"nope", "close", "Get", "get ", "loads"}) {
    auto a = s.cmd(name, Json{{"rid", 1}});
    EXPECT_FALSE(a.ok);
    // The answer repeats the name as it was sent, with the plugin's prefix, including the trailing
    // space of "get ".
    EXPECT_EQ(a.value, "Command plugin:store|" + std::string(name) + " not found");
  }
}

TEST(StoreCommands, ReloadReadsTheFileAgain) {
  TempDir tmp;
  StoreApp s(tmp.path());
  // Automatic saving is off so that the store does not write over the files this test puts in its
  // place. The default d lets the test see whether a reload keeps it, drops it or brings it back.
  Rid rid = s.load("rl.json", Json{{"autoSave", false}, {"defaults", Json{{"d", 0}}}});
  // The file written next has the same key with 5, which shows who wins when both sides have a
  // value.
  ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", "mine"}, {"value", 1}}).ok);
  testing::write_text(s.file("rl.json"), R"({"f": 2, "mine": 5})");
  // Over the cache: keys the file lacks keep their values.
  ASSERT_TRUE(s.cmd("reload", Json{{"rid", rid}}).ok);
  // From the cache d = 0 and mine = 1, from the file f = 2 and mine = 5: the file wins for mine,
  // adds f, and d stays.
  EXPECT_EQ(s.cmd("entries", Json{{"rid", rid}}).value,
            (Json::array({Json::array({"d", 0}), Json::array({"f", 2}), Json::array({"mine", 5})})));
  // Replacing the cache.
  testing::write_text(s.file("rl.json"), R"({"g": 3})");
  ASSERT_TRUE(s.cmd("reload", Json{{"rid", rid}, {"ignoreDefaults", true}}).ok);
  // Only the file's key is left. The default d is gone as well: ignoreDefaults does not put it
  // back.
  EXPECT_EQ(s.cmd("keys", Json{{"rid", rid}}).value, Json::array({"g"}));
  // A broken file is an error and the cache stays.
  testing::write_text(s.file("rl.json"), R"({"g": )");
  auto broken = s.cmd("reload", Json{{"rid", rid}});
  EXPECT_FALSE(broken.ok);
  // rfind from position 0 that returns 0 means "starts with". What follows the prefix is the
  // parser's own message and is not pinned down here.
  EXPECT_EQ(broken.value.get<std::string>().rfind("Failed to deserialize store. ", 0), 0u) << broken.value;
  // A deleted file answers the system's message and the cache stays.
  std::filesystem::remove(s.file("rl.json"));
  auto gone = s.cmd("reload", Json{{"rid", rid}});
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.value, "No such file or directory (os error 2)");
  // Still g from the last good reload, after both a broken and a missing file.
  EXPECT_EQ(s.cmd("keys", Json{{"rid", rid}}).value, Json::array({"g"}));
  // Reload neither announces nor schedules anything.
  EXPECT_EQ(s.clock().pending(), 0u);
}

// A save that fails must pass on the system's error and leave the values in memory, so that
// nothing is lost and a later save can be tried.
TEST(StoreCommands, SaveReportsTheSystemsMessage) {
  TempDir tmp;
  StoreApp s(tmp.path());
  // A file where the store's folder should be: the folder cannot be made.
  testing::write_text(s.file("blocked"), "x");
  // Loading succeeds although the path leads through a plain file; the obstacle shows up only when
  // saving.
  Rid rid = s.load("blocked/inner.json");
  ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", "a"}, {"value", 1}}).ok);
  auto a = s.cmd("save", Json{{"rid", rid}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "Not a directory (os error 20)");
  EXPECT_EQ(s.cmd("get", Json{{"rid", rid}, {"key", "a"}}).value, Json::array({1, true}));
}

}  // namespace
}  // namespace zib::store
