#include "store/autosave.h"

#include "store/save.h"

namespace zib::store {

void disarm_autosave(AutosaveSlot& slot) {
  std::lock_guard lock(slot.mutex);
  slot.armed = 0;
}

Status schedule_autosave(Store& store) {
  if (!store.delay()) return {};
  if (store.delay()->count() == 0) return flush_store(store);
  AutosaveSlot& slot = store.slot();
  std::lock_guard lock(slot.mutex);
  if (slot.armed != 0) store.clock().cancel(slot.timer);
  const std::uint64_t token = ++slot.issued;
  slot.armed = token;
  // The timer holds the slot and the data, never the store: a closed store is not kept alive,
  // and once the store has gone the weak data reference finds nothing to save.
  std::weak_ptr<AutosaveSlot> weak_slot = store.shared_slot();
  std::weak_ptr<StoreData> weak_data = store.shared_data();
  slot.timer = store.clock().start(*store.delay(), [weak_slot, weak_data, token] {
    auto s = weak_slot.lock();
    if (!s) return;
    {
      std::lock_guard slot_lock(s->mutex);
      if (s->armed != token) return;
      s->armed = 0;
    }
    auto data = weak_data.lock();
    if (!data) return;
    std::lock_guard data_lock(data->mutex);
    save_or_log(*data);
  });
  return {};
}

Status flush_store(Store& store) {
  {
    AutosaveSlot& slot = store.slot();
    std::lock_guard lock(slot.mutex);
    if (slot.armed != 0) store.clock().cancel(slot.timer);
    slot.armed = 0;
  }
  std::lock_guard lock(store.data().mutex);
  return save_store_file(store.data());
}

}  // namespace zib::store
