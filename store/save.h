// Writing one store to its file.
#pragma once
#include <string>

#include "platform/core/result.h"
#include "store/state.h"

namespace zib::store {

// Creates the missing folders, serializes and replaces the file atomically. The caller holds
// the data lock. The cache is unchanged whatever happens.
Status save_store_file(StoreData& data);

// For saves nobody answers for (autosave, close, exit): a failure is logged with the file's
// path and the error; the store stays out of sync for the next try.
void save_or_log(StoreData& data);
void log_failed_save(const StoreData& data, const Status& saved);

}  // namespace zib::store
