/*
 * Ends a store's life in two independent steps: closing its id removes the path mapping, while the
 * write of unsaved data waits until the last reference goes.
 */
#include "store/state.h"

#include "platform/core/app.h"
#include "store/autosave.h"
#include "store/save.h"

namespace zib::store {

Store::Store(App& app, Delay delay, std::shared_ptr<StoreData> data, std::shared_ptr<AutosaveClock> clock)
    : app_(app),
      delay_(delay),
      data_(std::move(data)),
      slot_(std::make_shared<AutosaveSlot>()),
      clock_(std::move(clock)) {}

Store::~Store() {
  // May run while the application itself goes away: no clock, no events, only the file.
  disarm_autosave(*slot_);
  // An exception leaving a destructor would end the process, so one from the lock or the save is
  // dropped.
  try {
    std::lock_guard lock(data_->mutex);
    if (!data_->in_sync) save_or_log(*data_);
  } catch (...) {
  }
}

void Store::on_close() {
  auto state = app_.get_state<StoreState>();
  if (!state) return;
  std::lock_guard data_lock(data_->mutex);
  forget_store_path(*state, data_->path.string(), rid());
}

void forget_store_path(StoreState& state, const std::string& path, Rid rid) {
  std::unique_lock lock(state.mutex);
  auto it = state.stores.find(path);
  // The path may have been loaded again under a newer id, and that mapping must survive the old
  // store's close.
  if (it != state.stores.end() && it->second == rid) state.stores.erase(it);
}

}  // namespace zib::store
