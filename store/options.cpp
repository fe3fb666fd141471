/*
 * Turns the JSON argument of a load into a LoadStoreOptions and stops at the first value it
 * refuses. An object is read by field name and an array by position; both routes end in the same
 * switch, so the two forms accept the same values. Fields not given keep the struct's defaults,
 * and object keys outside the name table are ignored.
 */
#include "store/options.h"

#include <algorithm>
#include <array>

#include "platform/core/args.h"

namespace zib::store {
namespace {

// The order is a contract: an index here is both the position in the array form and the case
// number in `apply`, so moving or inserting a name means changing the switch too.
constexpr std::array<const char*, 6> kFields = {"defaults",          "autoSave",  "serializeFnName",
                                                "deserializeFnName", "createNew", "overrideDefaults"};

Result<std::optional<std::string>> optional_name(const Json& v) {
  if (v.is_null()) return std::optional<std::string>();
  if (!v.is_string()) return err("invalid type: " + args::describe(v) + ", expected a string");
  return std::optional<std::string>(v.get<std::string>());
}

// Null is refused here, unlike the other options.
Result<bool> strict_bool(const Json& v) {
  if (!v.is_boolean()) return err("invalid type: " + args::describe(v) + ", expected a boolean");
  return v.get<bool>();
}

Status apply(LoadStoreOptions& out, std::size_t field, const Json& v) {
  switch (field) {
    case 0:
      if (v.is_null()) return {};
      if (!v.is_object()) return err("invalid type: " + args::describe(v) + ", expected a map");
      out.defaults = v;
      return {};
    case 1: {
      // Null keeps the 100 ms default; only `false` turns automatic saving off.
      if (v.is_null()) return {};
      auto delay = parse_auto_save(v);
      if (!delay) return err(delay.error());
      out.auto_save = *delay;
      return {};
    }
    case 2:
    case 3: {
      auto name = optional_name(v);
      if (!name) return err(name.error());
      (field == 2 ? out.serialize_fn_name : out.deserialize_fn_name) = *name;
      return {};
    }
    default: {
      auto flag = strict_bool(v);
      if (!flag) return err(flag.error());
      (field == 4 ? out.create_new : out.override_defaults) = *flag;
      return {};
    }
  }
}

}  // namespace

Result<Delay> parse_auto_save(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? Delay(kDefaultAutosaveDelay) : Delay();
  if (value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0)) {
    // Clamped while still unsigned: 18446744073709551615 becomes 2147483647 here, whereas casting
    // it to a signed type first would give -1.
    auto ms = std::min<std::uint64_t>(value.get<std::uint64_t>(), kMaxAutosaveDelay.count());
    return Delay(std::chrono::milliseconds(static_cast<std::int64_t>(ms)));
  }
  return err("data did not match any variant of untagged enum AutoSave");
}

Result<LoadStoreOptions> parse_load_options(const Json* options) {
  LoadStoreOptions out;
  if (!options || options->is_null()) return out;
  if (options->is_object()) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      auto it = options->find(kFields[i]);
      if (it == options->end()) continue;
      if (auto applied = apply(out, i, *it); !applied) return err(applied.error());
    }
    return out;
  }
  if (options->is_array()) {
    // A shorter array is accepted: [null, 50] sets a 50 ms delay and leaves the other five fields
    // at their defaults.
    if (options->size() > kFields.size())
      return err("invalid length " + std::to_string(options->size()) +
                 ", expected struct LoadStoreOptions with 6 elements");
    for (std::size_t i = 0; i < options->size(); ++i)
      if (auto applied = apply(out, i, (*options)[i]); !applied) return err(applied.error());
    return out;
  }
  return err("invalid type: " + args::describe(*options) + ", expected struct LoadStoreOptions");
}

}  // namespace zib::store
