// The options of `load`: an object (or a six-element array in the same order), all optional.
#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "platform/core/json.h"
#include "platform/core/result.h"
#include "store/state.h"

namespace zib::store {

inline constexpr std::chrono::milliseconds kDefaultAutosaveDelay{100};
// Longer waits are held at this (the page's own timer limit, about 24.8 days), so adding the
// delay to the clock can never overflow.
inline constexpr std::chrono::milliseconds kMaxAutosaveDelay{2147483647};

struct LoadStoreOptions {
  std::optional<Json> defaults;
  Delay auto_save = kDefaultAutosaveDelay;
  std::optional<std::string> serialize_fn_name;
  std::optional<std::string> deserialize_fn_name;
  bool create_new = false;
  bool override_defaults = false;
};

// Null or absent gives every default. The error is the reason part of the argument error.
Result<LoadStoreOptions> parse_load_options(const Json* options);

// `true` = 100 ms, `false` = off, n = n ms (clamped); anything else is refused.
Result<Delay> parse_auto_save(const Json& value);

}  // namespace zib::store
