/*
 * Reads typed arguments out of a command's payload and words the errors. Each reader goes through
 * lookup(), which has three outcomes: an error for a bytes payload, a null pointer for an absent
 * key, or a pointer into the payload itself. required() turns the absent case into an error, and
 * the typed readers then check the JSON type.
 */
#include "store/args.h"

#include "platform/core/text.h"

namespace zib::store {

std::string describe(const Json& v) { return describe_json(v); }

std::string ArgReader::fail(std::string_view key, const std::string& reason) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + reason;
}

Result<Json*> ArgReader::lookup(std::string_view key) const {
  if (!payload_.is_json()) {
    return err(fail(key, "command " + command_ + " expected a value for key " + std::string(key) +
                             " but the IPC call used a bytes payload"));
  }
  Json& args = std::get<0>(payload_.body);
  // Arguments that are not an object count as having no keys, so optional readers succeed and
  // required ones report a missing key.
  if (!args.is_object()) return static_cast<Json*>(nullptr);
  auto it = args.find(std::string(key));
  return it == args.end() ? nullptr : &*it;
}

Result<Json*> ArgReader::required(std::string_view key) const {
  auto v = lookup(key);
  if (!v) return v;
  // `!v` is a failed lookup, `!*v` an absent key. An explicit JSON null passes as present.
  if (!*v) return err(fail(key, "command " + command_ + " missing required key " + std::string(key)));
  return v;
}

Result<Rid> ArgReader::rid() const {
  auto v = required("rid");
  if (!v) return err(v.error());
  const Json& j = **v;
  // A non-negative number may also be stored as signed, so both forms are taken. 4294967295 passes
  // and 4294967296 is an invalid value; -1 fails below as an invalid value, 1.5 as an invalid
  // type.
  if (j.is_number_unsigned() || (j.is_number_integer() && j.get<std::int64_t>() >= 0)) {
    if (j.get<std::uint64_t>() > 0xFFFFFFFFull) return err(fail("rid", "invalid value: " + describe(j) + ", expected u32"));
    return static_cast<Rid>(j.get<std::uint64_t>());
  }
  if (j.is_number_integer()) return err(fail("rid", "invalid value: " + describe(j) + ", expected u32"));
  return err(fail("rid", "invalid type: " + describe(j) + ", expected u32"));
}

Result<std::string> ArgReader::text(std::string_view key) const {
  auto v = required(key);
  if (!v) return err(v.error());
  if (!(*v)->is_string()) return err(fail(key, "invalid type: " + describe(**v) + ", expected a string"));
  return (*v)->get<std::string>();
}

Result<Json> ArgReader::take_value(std::string_view key) const {
  auto v = required(key);
  if (!v) return err(v.error());
  // Moves out of the payload itself, so read a key this way only once and last.
  return std::move(**v);
}

Result<std::optional<bool>> ArgReader::optional_bool(std::string_view key) const {
  auto v = lookup(key);
  if (!v) return err(v.error());
  // Absent and null both give an empty optional, which differs from a given `false`.
  if (!*v || (*v)->is_null()) return std::optional<bool>();
  if (!(*v)->is_boolean()) return err(fail(key, "invalid type: " + describe(**v) + ", expected a boolean"));
  return std::optional<bool>((*v)->get<bool>());
}

Result<const Json*> ArgReader::optional(std::string_view key) const {
  auto v = lookup(key);
  if (!v) return err(v.error());
  return static_cast<const Json*>(*v);
}

}  // namespace zib::store
