// The "store://change" event: {path, resourceId, key, value, exists}, in that key order.
#pragma once
#include <string>

#include "platform/core/json.h"
#include "platform/core/result.h"
#include "store/state.h"

namespace zib::store {

inline constexpr const char* kChangeEvent = "store://change";

// Called with the store's data lock held; `value` null means the key no longer exists. A
// failure is the caller's to drop: the change stays made.
Status emit_store_change(App& app, StoreState& state, const StoreData& data, const std::string& key, const Json* value);

}  // namespace zib::store
