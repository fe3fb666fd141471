#include "store/commands.h"

#include <array>
#include <exception>
#include <string_view>
#include <utility>

#include "platform/core/app.h"
#include "store/args.h"
#include "store/autosave.h"
#include "store/bulk.h"
#include "store/change_event.h"
#include "store/file_io.h"
#include "store/lifecycle.h"
#include "store/options.h"

namespace zib::store {
namespace {

struct Call {
  App& app;
  StoreState& state;
  ArgReader args;

  // The store behind `rid`; another kind of resource is as unknown as a missing one.
  Result<std::shared_ptr<Store>> store(Rid rid) const {
    auto found = app.resources().get<Store>(rid);
    if (!found) return err("The resource id " + std::to_string(rid) + " is invalid.");
    return found;
  }
  // For the commands whose only argument is `rid`.
  Result<std::shared_ptr<Store>> target() const {
    auto rid = args.rid();
    if (!rid) return err(rid.error());
    return store(*rid);
  }
  Status changed(const StoreData& data, const std::string& key, const Json* value) const {
    return emit_store_change(app, state, data, key, value);
  }
};

using Handler = Result<Json> (*)(Call&);

Result<Json> load(Call& c) {
  auto path = c.args.text("path");
  if (!path) return err(path.error());
  auto raw = c.args.optional("options");
  if (!raw) return err(raw.error());
  auto options = parse_load_options(*raw);
  if (!options) return err(c.args.fail("options", options.error()));
  auto rid = load_store(c.app, c.state, *path, *options);
  if (!rid) return err(rid.error());
  return Json(*rid);
}

Result<Json> get_store(Call& c) {
  auto path = c.args.text("path");
  if (!path) return err(path.error());
  auto rid = find_store(c.app, c.state, *path);
  if (!rid) return err(rid.error());
  return *rid ? Json(**rid) : Json();
}

Result<Json> set(Call& c) {
  auto rid = c.args.rid();
  if (!rid) return err(rid.error());
  auto key = c.args.text("key");
  if (!key) return err(key.error());
  auto value = c.args.take_value("value");
  if (!value) return err(value.error());
  auto found = c.store(*rid);
  if (!found) return err(found.error());
  Store& store = **found;
  {
    std::lock_guard lock(store.data().mutex);
    Json& slot = store.data().cache[*key];
    slot = std::move(*value);  // a catalogue copy can be 100 MB: moved, never copied
    store.data().in_sync = false;
    (void)c.changed(store.data(), *key, &slot);
  }
  (void)schedule_autosave(store);
  return Json();
}

Result<Json> get(Call& c) {
  auto rid = c.args.rid();
  if (!rid) return err(rid.error());
  auto key = c.args.text("key");
  if (!key) return err(key.error());
  auto found = c.store(*rid);
  if (!found) return err(found.error());
  StoreData& data = (*found)->data();
  std::lock_guard lock(data.mutex);
  auto it = data.cache.find(*key);
  if (it == data.cache.end()) return Json::array({nullptr, false});
  return Json::array({*it, true});
}

Result<Json> get_bulk(Call& c) {
  auto rid = c.args.rid();
  if (!rid) return err(rid.error());
  auto key = c.args.text("key");
  if (!key) return err(key.error());
  auto field = c.args.text("field");
  if (!field) return err(field.error());
  auto found = c.store(*rid);
  if (!found) return err(found.error());
  return get_bulk_value(c.app, **found, *key, *field);
}

Result<Json> set_bulk(Call& c) {
  auto rid = c.args.rid();
  if (!rid) return err(rid.error());
  auto key = c.args.text("key");
  if (!key) return err(key.error());
  auto field = c.args.text("field");
  if (!field) return err(field.error());
  auto value = c.args.take_value("value");
  if (!value) return err(value.error());
  auto found = c.store(*rid);
  if (!found) return err(found.error());
  return set_bulk_value(c.app, *found, std::move(*key), std::move(*field), std::move(*value));
}

Result<Json> has(Call& c) {
  auto rid = c.args.rid();
  if (!rid) return err(rid.error());
  auto key = c.args.text("key");
  if (!key) return err(key.error());
  auto found = c.store(*rid);
  if (!found) return err(found.error());
  StoreData& data = (*found)->data();
  std::lock_guard lock(data.mutex);
  return Json(data.cache.contains(*key));
}

Result<Json> remove(Call& c) {
  auto rid = c.args.rid();
  if (!rid) return err(rid.error());
  auto key = c.args.text("key");
  if (!key) return err(key.error());
  auto found = c.store(*rid);
  if (!found) return err(found.error());
  Store& store = **found;
  {
    std::lock_guard lock(store.data().mutex);
    if (store.data().cache.erase(*key) == 0) return Json(false);
    store.data().in_sync = false;
    (void)c.changed(store.data(), *key, nullptr);
  }
  (void)schedule_autosave(store);
  return Json(true);
}

// Empties the cache, then announces every removed key.
void clear_locked(Call& c, StoreData& data) {
  Json old = std::exchange(data.cache, Json::object());
  data.in_sync = false;
  for (auto it = old.begin(); it != old.end(); ++it) (void)c.changed(data, it.key(), nullptr);
}

Result<Json> clear(Call& c) {
  auto found = c.target();
  if (!found) return err(found.error());
  Store& store = **found;
  {
    std::lock_guard lock(store.data().mutex);
    clear_locked(c, store.data());
  }
  (void)schedule_autosave(store);
  return Json();
}

// Announces the difference first, then takes the defaults.
void reset_locked(Call& c, StoreData& data, const Json& defaults) {
  for (auto it = data.cache.begin(); it != data.cache.end(); ++it) {
    auto d = defaults.find(it.key());
    if (d == defaults.end()) (void)c.changed(data, it.key(), nullptr);
    else if (*d != *it) (void)c.changed(data, it.key(), &*d);
  }
  for (auto d = defaults.begin(); d != defaults.end(); ++d)
    if (!data.cache.contains(d.key())) (void)c.changed(data, d.key(), &*d);
  data.cache = defaults;
  data.in_sync = false;
}

Result<Json> reset(Call& c) {
  auto found = c.target();
  if (!found) return err(found.error());
  Store& store = **found;
  {
    std::lock_guard lock(store.data().mutex);
    if (store.data().defaults) reset_locked(c, store.data(), *store.data().defaults);
    else clear_locked(c, store.data());
  }
  (void)schedule_autosave(store);
  return Json();
}

Result<Json> keys(Call& c) {
  auto found = c.target();
  if (!found) return err(found.error());
  Store& store = **found;
  std::lock_guard lock(store.data().mutex);
  Json out = Json::array();
  for (auto it = store.data().cache.begin(); it != store.data().cache.end(); ++it) out.push_back(it.key());
  return out;
}

Result<Json> values(Call& c) {
  auto found = c.target();
  if (!found) return err(found.error());
  Store& store = **found;
  std::lock_guard lock(store.data().mutex);
  Json out = Json::array();
  for (const auto& v : store.data().cache) out.push_back(v);
  return out;
}

Result<Json> entries(Call& c) {
  auto found = c.target();
  if (!found) return err(found.error());
  Store& store = **found;
  std::lock_guard lock(store.data().mutex);
  Json out = Json::array();
  for (auto it = store.data().cache.begin(); it != store.data().cache.end(); ++it)
    out.push_back(Json::array({it.key(), *it}));
  return out;
}

Result<Json> length(Call& c) {
  auto found = c.target();
  if (!found) return err(found.error());
  Store& store = **found;
  std::lock_guard lock(store.data().mutex);
  return Json(store.data().cache.size());
}

Result<Json> reload(Call& c) {
  auto rid = c.args.rid();
  if (!rid) return err(rid.error());
  auto ignore = c.args.optional_bool("ignoreDefaults");
  if (!ignore) return err(ignore.error());
  auto found = c.store(*rid);
  if (!found) return err(found.error());
  StoreData& data = (*found)->data();
  std::lock_guard lock(data.mutex);
  auto bytes = read_store_file(data.folder, data.path);
  if (!bytes) return err(bytes.error().message);
  auto map = data.deserializer(*bytes);
  *bytes = FileBytes();  // the file's bytes are not needed while the cache takes the result
  if (!map) return err("Failed to deserialize store. " + map.error());
  if (!map->is_object()) return err("Failed to deserialize store. invalid type: " + describe(*map) + ", expected a map");
  if (ignore->value_or(false)) {
    data.cache = std::move(*map);
    data.in_sync = true;
    return Json();
  }
  const std::size_t file_keys = map->size();
  for (auto it = map->begin(); it != map->end(); ++it) data.cache[it.key()] = std::move(it.value());
  data.in_sync = data.cache.size() == file_keys;
  return Json();
}

Result<Json> save(Call& c) {
  auto found = c.target();
  if (!found) return err(found.error());
  Store& store = **found;
  auto saved = flush_store(store);
  if (!saved) return err(saved.error());
  return Json();
}

struct Row {
  std::string_view name;
  Handler handler;
};

constexpr std::array<Row, 16> kCommands = {{
    {"load", load},
    {"get_store", get_store},
    {"set", set},
    {"get", get},
    {"get_bulk", get_bulk},
    {"set_bulk", set_bulk},
    {"has", has},
    {"delete", remove},
    {"clear", clear},
    {"reset", reset},
    {"keys", keys},
    {"values", values},
    {"entries", entries},
    {"length", length},
    {"reload", reload},
    {"save", save},
}};

void answer(const Resolver& resolver, Result<Json> result) {
  if (result) resolver.resolve(std::move(*result));
  else resolver.reject(result.error());
}

}  // namespace

std::vector<std::string_view> StoreCommandHandler::names() {
  std::vector<std::string_view> out;
  for (const auto& r : kCommands) out.push_back(r.name);
  return out;
}

bool StoreCommandHandler::operator()(App& app, const std::string& command, Invocation& inv) const {
  const Row* row = nullptr;
  for (const auto& r : kCommands)
    if (r.name == command) row = &r;
  if (!row) return false;
  app.runtime().spawn([&app, row, call = std::move(inv)]() mutable {
    try {
      auto state = app.get_state<StoreState>();
      if (!state) {
        call.resolver.reject("state not managed for the store service");
        return;
      }
      Call c{app, *state, ArgReader(row->name, call.args)};
      answer(call.resolver, row->handler(c));
    } catch (const std::exception& e) {
      call.resolver.reject(std::string(e.what()));
    }
  });
  return true;
}

}  // namespace zib::store
