/*
 * Answers the page's store commands by name. The handler object finds the command's row and moves
 * the invocation into a runtime task; there `run` fetches the service state, checks the arguments
 * against the row and calls the row's function. Most functions turn the `rid` argument into a
 * shared Store and work on its cache under `data().mutex`. Those that set, remove, clear or reset
 * mark the cache out of sync and announce the change while they hold that lock, then schedule an
 * autosave once it is released.
 */
#include "store/commands.h"

#include <array>
#include <exception>
#include <string_view>
#include <utility>

#include "platform/core/app.h"
#include "platform/core/args.h"
#include "platform/core/command_row.h"
#include "store/autosave.h"
#include "store/bulk.h"
#include "store/change_event.h"
#include "store/file_io.h"
#include "store/lifecycle.h"
#include "store/options.h"

namespace zib::store {
namespace {

// What one command works with. `run` makes it on the stack for a single call, so nothing may keep
// it after the handler returns.
struct Call {
  App& app;
  StoreState& state;

  // The store behind `rid`; another kind of resource is as unknown as a missing one.
  Result<std::shared_ptr<Store>> store(Rid rid) const {
    // The shared pointer keeps the Store alive until the handler is done with it, even if the
    // resource table drops its own meanwhile.
    auto found = app.resources().get<Store>(rid);
    if (!found) return err("The resource id " + std::to_string(rid) + " is invalid.");
    return found;
  }
  // A failed change event never fails the write: the page that missed it reloads the store.
  void changed(const StoreData& data, const std::string& key, const Json* value) const {
    (void)emit_store_change(app, state, data, key, value);
  }
};

// A failed schedule leaves the store dirty; the save on close or exit still writes it.
void autosave(Store& store) { (void)schedule_autosave(store); }

using Handler = Result<Answer> (*)(Call&, Args&);

Result<Answer> load(Call& c, Args& a) {
  // Bad options are refused here and never reach load_store.
  auto options = parse_load_options(a.opt_value("options"));
  if (!options) return err(a.fail("options", options.error()));
  ZIB_TRY(rid, load_store(c.app, c.state, a.text("path"), *options));
  return Json(rid);
}

Result<Answer> get_store(Call& c, Args& a) {
  ZIB_TRY(rid, find_store(c.app, c.state, a.text("path")));
  return rid ? Json(*rid) : Json();
}

Result<Answer> set(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  Store& store = *found;
  {
    std::lock_guard lock(store.data().mutex);
    // operator[] makes a null entry for a new key, so adding and overwriting take the same path.
    // The reference, also handed to `changed` as a pointer, is good only under the lock, since
    // another command may erase the entry.
    Json& slot = store.data().cache[a.text("key")];
    slot = a.take("value");  // a catalogue copy can be 100 MB: moved, never copied
    store.data().in_sync = false;
    c.changed(store.data(), a.text("key"), &slot);
  }
  autosave(store);
  return Json();
}

Result<Answer> get(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  StoreData& data = found->data();
  std::lock_guard lock(data.mutex);
  auto it = data.cache.find(a.text("key"));
  // The flag tells a missing key from a stored null: the first gives [null, false], the second
  // [null, true].
  if (it == data.cache.end()) return Json::array({nullptr, false});
  return Json::array({*it, true});
}

Result<Answer> get_bulk(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  return get_bulk_value(c.app, *found, a.text("key"), a.text("field"));
}

Result<Answer> set_bulk(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  return set_bulk_value(c.app, found, a.text("key"), a.text("field"), a.take("value"));
}

Result<Answer> has(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  StoreData& data = found->data();
  std::lock_guard lock(data.mutex);
  return Json(data.cache.contains(a.text("key")));
}

Result<Answer> remove(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  Store& store = *found;
  {
    std::lock_guard lock(store.data().mutex);
    // A key that was not there changes nothing: the answer is false, with no event, no dirty mark
    // and no autosave.
    if (store.data().cache.erase(a.text("key")) == 0) return Json(false);
    store.data().in_sync = false;
    c.changed(store.data(), a.text("key"), nullptr);
  }
  autosave(store);
  return Json(true);
}

// Empties the cache, then announces every removed key.
void clear_locked(Call& c, StoreData& data) {
  // The caller holds the mutex. The entries move to `old`, so the cache is already empty when the
  // events go out, while the keys are still there to be named.
  Json old = std::exchange(data.cache, Json::object());
  data.in_sync = false;
  for (auto it = old.begin(); it != old.end(); ++it) c.changed(data, it.key(), nullptr);
}

Result<Answer> clear(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  Store& store = *found;
  {
    std::lock_guard lock(store.data().mutex);
    clear_locked(c, store.data());
  }
  autosave(store);
  return Json();
}

// Announces the difference first, then takes the defaults.
void reset_locked(Call& c, StoreData& data, const Json& defaults) {
  // The caller holds the mutex. With cache {a:1, b:2, d:5} and defaults {b:3, c:4, d:5}, this pass
  // announces `a` as removed and `b` with 3, and is silent on `d`, whose value is equal; the
  // second pass announces `c` with 4.
  for (auto it = data.cache.begin(); it != data.cache.end(); ++it) {
    auto d = defaults.find(it.key());
    if (d == defaults.end()) c.changed(data, it.key(), nullptr);
    else if (*d != *it) c.changed(data, it.key(), &*d);
  }
  for (auto d = defaults.begin(); d != defaults.end(); ++d)
    if (!data.cache.contains(d.key())) c.changed(data, d.key(), &*d);
  // Must follow both passes, which compare against the old cache. The defaults are copied, so they
  // remain for the next reset.
  data.cache = defaults;
  data.in_sync = false;
}

Result<Answer> reset(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  Store& store = *found;
  {
    std::lock_guard lock(store.data().mutex);
    if (store.data().defaults) reset_locked(c, store.data(), *store.data().defaults);
    else clear_locked(c, store.data());
  }
  autosave(store);
  return Json();
}

Result<Answer> keys(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  Store& store = *found;
  std::lock_guard lock(store.data().mutex);
  Json out = Json::array();
  // `keys`, `values` and `entries` walk the cache in the same order, so their answers line up as
  // long as nothing changes the store in between.
  for (auto it = store.data().cache.begin(); it != store.data().cache.end(); ++it) out.push_back(it.key());
  return out;
}

Result<Answer> values(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  Store& store = *found;
  std::lock_guard lock(store.data().mutex);
  Json out = Json::array();
  for (const auto& v : store.data().cache) out.push_back(v);
  return out;
}

Result<Answer> entries(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  Store& store = *found;
  std::lock_guard lock(store.data().mutex);
  Json out = Json::array();
  for (auto it = store.data().cache.begin(); it != store.data().cache.end(); ++it)
    out.push_back(Json::array({it.key(), *it}));
  return out;
}

Result<Answer> length(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  Store& store = *found;
  std::lock_guard lock(store.data().mutex);
  return Json(store.data().cache.size());
}

Result<Answer> reload(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  StoreData& data = found->data();
  std::lock_guard lock(data.mutex);
  // The lock is held through the read and the parse, so commands that need it wait for the file.
  // Each failure returns before the cache is touched and leaves it as it was.
  auto bytes = read_store_file(data.folder, data.path);
  if (!bytes) return err(bytes.error().message);
  auto map = data.deserializer(*bytes);
  *bytes = FileBytes();  // the file's bytes are not needed while the cache takes the result
  if (!map) return err("Failed to deserialize store. " + map.error());
  if (!map->is_object())
    return err("Failed to deserialize store. invalid type: " + args::describe(*map) + ", expected a map");
  if (a.opt_bool("ignoreDefaults").value_or(false)) {
    data.cache = std::move(*map);
    data.in_sync = true;
    return Json();
  }
  const std::size_t file_keys = map->size();
  // The file's values win; keys found only in the cache stay.
  for (auto it = map->begin(); it != map->end(); ++it) data.cache[it.key()] = std::move(it.value());
  // All the file's keys are in the cache now, so equal counts mean equal key sets. With {a, b} in
  // the cache and {b, c} in the file the result is {a, b, c}: 3 against 2, so the cache still
  // holds something the file lacks.
  data.in_sync = data.cache.size() == file_keys;
  return Json();
}

Result<Answer> save(Call& c, Args& a) {
  ZIB_TRY(found, c.store(a.u32("rid")));
  ZIB_CHECK(flush_store(*found));
  return Json();
}

constexpr ArgSpec kRid{"rid", Arg::U32};
constexpr ArgSpec kKey{"key", Arg::Text};
constexpr ArgSpec kPath{"path", Arg::Text};

// Every store command runs as a runtime task: it may wait on a file or on another's lock.
constexpr auto kCommands = std::to_array<CommandRow<Handler>>({
    {"load", {kPath, {"options", Arg::OptValue}}, Thread::Task, load},
    {"get_store", {kPath}, Thread::Task, get_store},
    {"set", {kRid, kKey, {"value", Arg::Value}}, Thread::Task, set},
    {"get", {kRid, kKey}, Thread::Task, get},
    {"get_bulk", {kRid, kKey, {"field", Arg::Text}}, Thread::Task, get_bulk},
    {"set_bulk", {kRid, kKey, {"field", Arg::Text}, {"value", Arg::Value}}, Thread::Task, set_bulk},
    {"has", {kRid, kKey}, Thread::Task, has},
    {"delete", {kRid, kKey}, Thread::Task, remove},
    {"clear", {kRid}, Thread::Task, clear},
    {"reset", {kRid}, Thread::Task, reset},
    {"keys", {kRid}, Thread::Task, keys},
    {"values", {kRid}, Thread::Task, values},
    {"entries", {kRid}, Thread::Task, entries},
    {"length", {kRid}, Thread::Task, length},
    {"reload", {kRid, {"ignoreDefaults", Arg::OptBool}}, Thread::Task, reload},
    {"save", {kRid}, Thread::Task, save},
});

Result<Answer> run(App& app, const CommandRow<Handler>& row, Invocation& call) {
  auto state = app.get_state<StoreState>();
  if (!state) return err("state not managed for the store service");
  // Handlers ask for arguments by name, so a row must list each name its handler uses.
  ZIB_TRY(args, check_args(row.name, row.args, call.args));
  Call c{app, *state};
  return row.handler(c, args);
}

}  // namespace

std::vector<std::string_view> StoreCommandHandler::names() { return row_names(kCommands); }

bool StoreCommandHandler::operator()(App& app, const std::string& command, Invocation& inv) const {
  const auto* row = find_row(kCommands, command);
  if (!row) return false;
  // `row` points into the static table and so outlives the task; `app` is held by reference and
  // has to outlive it too.
  app.runtime().spawn([&app, row, call = std::move(inv)]() mutable {
    // The store answers what a handler throws with its bare text.
    try {
      answer(call.resolver, run(app, *row, call));
    } catch (const std::exception& e) {
      call.resolver.reject(std::string(e.what()));
    }
  });
  return true;
}

}  // namespace zib::store
