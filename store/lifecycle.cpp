#include "store/lifecycle.h"

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/core/app.h"
#include "platform/services/log.h"
#include "store/autosave.h"
#include "store/file_io.h"
#include "store/path.h"
#include "store/save.h"

namespace zib::store {
namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTarget = "store";

struct Resolved {
  fs::path folder;
  fs::path path;
};

Result<Resolved> resolve(App& app, const std::string& path) {
  auto folder = store_folder(app.info().identifier);
  if (!folder) return err(folder.error());
  auto resolved = resolve_store_path(*folder, path);
  if (!resolved) return err(resolved.error());
  return Resolved{*folder, *resolved};
}

// The id `key` is loaded under, while the resource table still holds that store.
std::optional<Rid> live_rid(App& app, StoreState& state, const std::string& key) {
  std::shared_ptr<Store> held;  // let go after the lock: a store's last reference writes its file
  std::shared_lock lock(state.mutex);
  auto it = state.stores.find(key);
  if (it == state.stores.end() || !(held = app.resources().get<Store>(it->second))) return std::nullopt;
  return it->second;
}

// A file that does not parse is kept under another name, so the next save cannot overwrite
// the only copy. The log names the file, never what it holds.
void set_aside_unparsable(const fs::path& path) {
  auto aside = set_aside(path);
  if (aside) {
    log::warn(kLogTarget,
              "store file " + path.string() + " could not be parsed; moved aside to " + aside->filename().string());
  } else if (aside.error().code != ENOENT) {
    log::warn(kLogTarget,
              "store file " + path.string() + " could not be parsed nor moved aside: " + aside.error().message);
  }
}

// Lays the file's entries over the cache (or replaces it). Any failure leaves the defaults.
void read_into(StoreData& data, bool override_defaults) {
  remove_stale_temporaries(data.path);
  Json map;
  {
    auto bytes = read_store_file(data.folder, data.path);
    if (!bytes) {
      if (bytes.error().code != ENOENT && bytes.error().code != ENOTDIR)
        log::warn(kLogTarget, "store file " + data.path.string() + " could not be read: " + bytes.error().message);
      return;
    }
    auto parsed = data.deserializer(*bytes);
    if (!parsed || !parsed->is_object()) {
      set_aside_unparsable(data.path);
      return;
    }
    map = std::move(*parsed);
  }
  if (override_defaults || data.cache.empty()) {
    data.cache = std::move(map);
    data.in_sync = true;
    return;
  }
  const std::size_t file_keys = map.size();
  for (auto it = map.begin(); it != map.end(); ++it) data.cache[it.key()] = std::move(it.value());
  data.in_sync = data.cache.size() == file_keys;  // the defaults added nothing the file lacks
}

// Writes what the file lacks, then never again: a newer store owns the path now.
void retire(App& app, Rid rid) {
  auto old = app.resources().get<Store>(rid);
  app.resources().close(rid);
  if (!old) return;
  {
    std::lock_guard lock(old->slot().mutex);
    if (old->slot().armed != 0) old->clock().cancel(old->slot().timer);
    old->slot().armed = 0;
  }
  std::lock_guard lock(old->data().mutex);
  if (!old->data().in_sync) save_or_log(old->data());
  old->data().retired = true;
}

Rid add_and_map(App& app, StoreState& state, const std::string& key, const std::shared_ptr<Store>& store) {
  Rid rid = app.resources().add(store);
  store->set_rid(rid);
  state.stores[key] = rid;
  return rid;
}

// Two loads of one path racing each other end with one store: the later one yields.
Rid register_unless_loaded(App& app, StoreState& state, const std::string& key, const std::shared_ptr<Store>& store) {
  std::shared_ptr<Store> held;  // let go after the lock, as above
  std::unique_lock lock(state.mutex);
  auto it = state.stores.find(key);
  if (it != state.stores.end() && (held = app.resources().get<Store>(it->second))) {
    store->data().retired = true;  // never registered: its going must not write the file
    return it->second;
  }
  return add_and_map(app, state, key, store);
}

Rid register_replacing(App& app, StoreState& state, const std::string& key, const std::shared_ptr<Store>& store) {
  for (;;) {
    Rid old;
    {
      std::unique_lock lock(state.mutex);
      auto it = state.stores.find(key);
      if (it == state.stores.end()) return add_and_map(app, state, key, store);
      old = it->second;
      state.stores.erase(it);
    }
    retire(app, old);
  }
}

Result<std::pair<Serializer, Deserializer>> functions(const StoreState& state, const LoadStoreOptions& options) {
  Serializer serializer = state.default_serializer;
  Deserializer deserializer = state.default_deserializer;
  if (options.serialize_fn_name) {
    auto it = state.serializers.find(*options.serialize_fn_name);
    if (it == state.serializers.end())
      return err("Serialize Function \"" + *options.serialize_fn_name + "\" not found");
    serializer = it->second;
  }
  if (options.deserialize_fn_name) {
    auto it = state.deserializers.find(*options.deserialize_fn_name);
    if (it == state.deserializers.end())
      return err("Deserialize Function \"" + *options.deserialize_fn_name + "\" not found");
    deserializer = it->second;
  }
  return std::make_pair(std::move(serializer), std::move(deserializer));
}

}  // namespace

Result<Rid> load_store(App& app, StoreState& state, const std::string& path, const LoadStoreOptions& options) {
  auto fns = functions(state, options);
  if (!fns) return err(fns.error());
  auto where = resolve(app, path);
  if (!where) return err(where.error());
  const std::string key = where->path.string();
  if (!options.create_new) {
    if (auto rid = live_rid(app, state, key)) return *rid;  // its own options stay
  }
  auto data = std::make_shared<StoreData>();
  data->path = where->path;
  data->folder = where->folder;
  data->defaults = options.defaults;
  data->cache = options.defaults ? *options.defaults : Json::object();
  data->serializer = std::move(fns->first);
  data->deserializer = std::move(fns->second);
  if (!options.create_new) read_into(*data, options.override_defaults);
  auto store = std::make_shared<Store>(app, options.auto_save, std::move(data), state.clock);
  return options.create_new ? register_replacing(app, state, key, store)
                            : register_unless_loaded(app, state, key, store);
}

Result<std::optional<Rid>> find_store(App& app, StoreState& state, const std::string& path) {
  auto where = resolve(app, path);
  if (!where) return err(where.error());
  return live_rid(app, state, where->path.string());
}

void save_all_stores(App& app, StoreState& state) {
  std::vector<Rid> ids;
  {
    std::shared_lock lock(state.mutex);
    ids.reserve(state.stores.size());
    for (const auto& [path, rid] : state.stores) ids.push_back(rid);
  }
  for (Rid rid : ids) {
    if (auto store = app.resources().get<Store>(rid)) log_failed_save(store->data(), flush_store(*store));
  }
}

}  // namespace zib::store
