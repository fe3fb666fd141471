/*
 * Builds the change payload and emits it, unless nobody listens or the path is not valid UTF-8.
 */
#include "store/change_event.h"

#include "platform/core/app.h"
#include "platform/core/events.h"

namespace zib::store {
namespace {
bool valid_utf8(const std::string& text) {
  // Serialising throws on invalid UTF-8, so a trial dump serves as the check.
  try {
    (void)Json(text).dump();
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}
}  // namespace

Status emit_store_change(App& app, StoreState& state, const StoreData& data, const std::string& key,
                         const Json* value) {
  // Nobody listens (the page never does): spare the copy of a possibly huge value.
  if (app.events().count(kChangeEvent) == 0) return {};
  const std::string path = data.path.string();
  if (!valid_utf8(path)) return err("path contains invalid UTF-8 characters");
  // Taken while the caller holds the data lock, so code needing both must lock data before state.
  std::shared_lock lock(state.mutex);
  OrderedJson payload = OrderedJson::object();
  payload["path"] = path;
  auto it = state.stores.find(path);
  payload["resourceId"] = it == state.stores.end() ? OrderedJson() : OrderedJson(it->second);
  payload["key"] = key;
  // A key holding JSON null and a deleted key both send a null value; only `exists` tells them
  // apart.
  payload["value"] = value ? OrderedJson(*value) : OrderedJson();
  payload["exists"] = value != nullptr;
  app.emit_ordered(kChangeEvent, payload);
  return {};
}

}  // namespace zib::store
