/*
 * Checks which change events a store emits, by running commands and reading back what the app's
 * event sink recorded. Recording has to be switched on with listen(), and where that call stands
 * decides which changes are seen. The payload is compared once as text, to fix the order of its
 * keys; the table compares only key, value and existence. The last test emits a change by hand on
 * a store that is already closed.
 */
#include <gtest/gtest.h>

#include "store/change_event.h"
#include "store/state.h"
#include "store/tests/fixture.h"

namespace zib::store {
namespace {

using testing::StoreApp;
using testing::TempDir;

// (key, value, exists) of each event, in order.
std::vector<Json> changes(StoreApp& s) {
  // Leaves out the path and the resource id, which differ between runs and stores, so the expected
  // lists can be written as constants.
  std::vector<Json> out;
  for (const auto& e : s.sink().events(StoreApp::kEvents))
    out.push_back(Json::array({e["key"], Json(e["value"]), e["exists"]}));
  return out;
}

Json change(const std::string& key, Json value, bool exists) { return Json::array({key, std::move(value), exists}); }

TEST(StoreEvents, PayloadKeysInTheirOrder) {
  TempDir tmp;
  StoreApp s(tmp.path());
  s.listen();
  Rid rid = s.load("ev.json");
  ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", "a"}, {"value", 1}}).ok);
  ASSERT_TRUE(s.cmd("delete", Json{{"rid", rid}, {"key", "a"}}).ok);
  auto events = s.sink().events(StoreApp::kEvents);
  ASSERT_EQ(events.size(), 2u);
  const std::string path = s.file("ev.json").string();
  // Compares the dumped text, not the parsed values, because only the text shows the order of the
  // keys.
  EXPECT_EQ(events[0].dump(),
            OrderedJson({{"path", path}, {"resourceId", rid}, {"key", "a"}, {"value", 1}, {"exists", true}}).dump());
  // A delete sends a null value with exists false. A key set to null sends null with exists true,
  // so a listener has to look at exists.
  EXPECT_EQ(
      events[1].dump(),
      OrderedJson({{"path", path}, {"resourceId", rid}, {"key", "a"}, {"value", nullptr}, {"exists", false}}).dump());
}

// Brings a store to a known cache, runs one command and compares the events. In the reset row with
// a difference, the cache is a1 b2 c3 and the defaults are a1 b5 d4: a is equal and silent, b
// changes, c is removed and d is added.
TEST(StoreEvents, WhatEachChangeAnnounces) {
  struct Case {
    std::string what;
    Json defaults;  // null: loaded without defaults
    Json before;    // the whole cache before the command
    std::string command;
    Json extra;
    std::vector<Json> events;
  };
  const Json abc{{"a", 1}, {"b", 2}, {"c", 3}};
  for (const auto& c : std::vector<Case>{
           {"set of null exists",
            nullptr,
            Json::object(),
            "set",
            Json{{"key", "k"}, {"value", nullptr}},
            {change("k", nullptr, true)}},
           {"delete of a missing key is silent", nullptr, Json::object(), "delete", Json{{"key", "k"}}, {}},
           {"clear announces every removed key",
            nullptr,
            abc,
            "clear",
            Json::object(),
            {change("a", nullptr, false), change("b", nullptr, false), change("c", nullptr, false)}},
           {"clear of an empty store is silent", nullptr, Json::object(), "clear", Json::object(), {}},
           {"reset without defaults is a clear",
            nullptr,
            Json{{"a", 1}, {"b", 2}},
            "reset",
            Json::object(),
            {change("a", nullptr, false), change("b", nullptr, false)}},
           {"reset announces the difference",
            Json{{"a", 1}, {"b", 5}, {"d", 4}},
            abc,
            "reset",
            Json::object(),
            {change("b", 5, true), change("c", nullptr, false), change("d", 4, true)}},
           {"reset when already at the defaults is silent",
            Json{{"a", 1}, {"b", 2}},
            Json{{"a", 1}, {"b", 2}},
            "reset",
            Json::object(),
            {}},
           {"reset to empty defaults",
            Json::object(),
            Json{{"a", 1}},
            "reset",
            Json::object(),
            {change("a", nullptr, false)}},
           {"reading announces nothing", nullptr, abc, "keys", Json::object(), {}},
       }) {
    TempDir tmp;
    StoreApp s(tmp.path());
    Json options{{"autoSave", false}};
    // No defaults at all and an empty object are different cases, so the option is left out for
    // null instead of being sent.
    if (!c.defaults.is_null()) options["defaults"] = c.defaults;
    Rid rid = s.load("w.json", options);
    // Loading has already put the defaults into the cache; they are cleared so that it holds
    // exactly the row's "before" values.
    ASSERT_TRUE(s.cmd("clear", Json{{"rid", rid}}).ok);
    for (auto it = c.before.begin(); it != c.before.end(); ++it)
      ASSERT_TRUE(s.cmd("set", Json{{"rid", rid}, {"key", it.key()}, {"value", *it}}).ok);
    // Only now, after the preparation, so that the clear and the sets above are not counted.
    s.listen();
    Json args = c.extra;
    args["rid"] = rid;
    ASSERT_TRUE(s.cmd(c.command, args).ok) << c.what;
    EXPECT_EQ(changes(s), c.events) << c.what;
  }
}

TEST(StoreEvents, ResourceIdIsNullOnceTheStoreIsClosed) {
  TempDir tmp;
  StoreApp s(tmp.path());
  s.listen();
  Rid rid = s.load("late.json");
  // Hold the store the way a running command does, close it, then change it.
  auto held = s.app().resources().get<Store>(rid);
  // Closing takes the id out of the app, but the pointer held above keeps the store itself alive
  // for the change below.
  ASSERT_TRUE(s.close(rid).ok);
  {
    // The data is used under its own mutex, which stays locked during the call that emits the
    // event.
    std::lock_guard lock(held->data().mutex);
    Json v = 1;
    auto state = s.app().get_state<StoreState>();
    ASSERT_TRUE(emit_store_change(s.app(), *state, held->data(), "k", &v));
  }
  auto events = s.sink().events(StoreApp::kEvents);
  ASSERT_EQ(events.size(), 1u);
  // The event still goes out, but without an id, since the old one no longer leads to a store.
  EXPECT_TRUE(events[0]["resourceId"].is_null());
}

}  // namespace
}  // namespace zib::store
