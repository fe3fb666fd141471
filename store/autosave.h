// Debounced automatic saving: at most one pending save per store, restarted by every change.
#pragma once
#include "platform/core/result.h"
#include "store/state.h"

namespace zib::store {

// Nothing when saving is off; a save now for a zero delay; else (re)starts the store's wait.
Status schedule_autosave(Store& store);

// Cancels a pending save and saves now; the body of the command `save` and of the exit.
Status flush_store(Store& store);

// Forgets a pending save without touching the clock (safe while the application goes away).
void disarm_autosave(AutosaveSlot& slot);

}  // namespace zib::store
