// The life of a store: loading (or re-using) it, a newer store taking its path, and the save of
// every open store at exit.
#pragma once
#include <string>

#include "platform/core/resources.h"
#include "platform/core/result.h"
#include "store/options.h"
#include "store/state.h"

namespace zib::store {

// `path` as the page gave it. Answers the store's id; a missing or unreadable file is no error.
Result<Rid> load_store(App& app, StoreState& state, const std::string& path, const LoadStoreOptions& options);

// The id loaded for `path`, if any; reads and creates nothing.
Result<std::optional<Rid>> find_store(App& app, StoreState& state, const std::string& path);

// Saves every store still open, whether or not it changed; failures are dropped.
void save_all_stores(App& app, StoreState& state);

}  // namespace zib::store
