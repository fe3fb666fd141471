// Writing one store to its file.
#pragma once
#include <string>

#include "platform/core/result.h"
#include "store/state.h"

namespace zib::store {

// Creates the missing folders, serializes and replaces the file atomically. The caller holds
// the data lock. The cache is unchanged whatever happens.
Status save_store_file(StoreData& data);

}  // namespace zib::store
