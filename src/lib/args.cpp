/*
 * Reads typed command arguments from a JSON payload and reports a bad one with a text that names
 * the key and the command. Each typed reader goes through lookup(), which keeps apart an error for
 * a bytes payload, a null pointer for an absent key, and a pointer to the value. Required readers
 * turn absence into an error, while optional ones answer absence and JSON null with an empty
 * optional.
 */
#include "src/lib/args.h"

#include "platform/core/text.h"

namespace zib::args {

std::string describe(const Json& v) { return describe_json(v); }

std::string Reader::fail(std::string_view key, const std::string& reason) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + reason;
}

// The pointer leads into the payload's own JSON and is good only while that stays alive and
// unchanged.
Result<const Json*> Reader::lookup(std::string_view key) const {
  if (!payload_.is_json()) {
    return err(fail(key, "command " + command_ + " expected a value for key " + std::string(key) +
                             " but the IPC call used a bytes payload"));
  }
  const Json& args = payload_.json();
  // A payload such as an array has no keys, so every key counts as absent.
  if (!args.is_object()) return static_cast<const Json*>(nullptr);
  auto it = args.find(std::string(key));
  return it == args.end() ? nullptr : &*it;
}

Result<std::string> Reader::required_text(std::string_view key) const {
  auto v = lookup(key);
  if (!v) return err(v.error());
  // An explicit null is not absent: it passes here and fails below as an invalid type.
  if (!*v) return err(fail(key, "command " + command_ + " missing required key " + std::string(key)));
  if (!(*v)->is_string()) return err(fail(key, "invalid type: " + describe(**v) + ", expected a string"));
  return (*v)->get<std::string>();
}

Result<std::optional<double>> Reader::optional_number(std::string_view key) const {
  auto v = lookup(key);
  if (!v) return err(v.error());
  if (!*v || (*v)->is_null()) return std::optional<double>();
  // Integers are accepted as well, so 3 is read as 3.0.
  if (!(*v)->is_number()) return err(fail(key, "invalid type: " + describe(**v) + ", expected f64"));
  return std::optional<double>((*v)->get<double>());
}

Result<std::optional<std::uint32_t>> Reader::optional_u32(std::string_view key) const {
  auto v = lookup(key);
  if (!v) return err(v.error());
  if (!*v || (*v)->is_null()) return std::optional<std::uint32_t>();
  const Json& j = **v;
  // The sign is tested first because -1 read as an unsigned number would wrap to a huge value.
  if (j.is_number_unsigned() || (j.is_number_integer() && j.get<std::int64_t>() >= 0)) {
    // Compared in 64 bits before narrowing: 4294967295 passes, while 4294967296 would otherwise
    // become 0.
    if (j.get<std::uint64_t>() > 0xFFFFFFFFull) return err(fail(key, "invalid value: " + describe(j) + ", expected u32"));
    return std::optional<std::uint32_t>(j.get<std::uint32_t>());
  }
  // Only negative integers are left here. A fraction or a whole float such as 1.0 goes on to the
  // type error.
  if (j.is_number_integer()) return err(fail(key, "invalid value: " + describe(j) + ", expected u32"));
  return err(fail(key, "invalid type: " + describe(j) + ", expected u32"));
}

Result<std::optional<std::string>> Reader::optional_text(std::string_view key) const {
  auto v = lookup(key);
  if (!v) return err(v.error());
  if (!*v || (*v)->is_null()) return std::optional<std::string>();
  if (!(*v)->is_string()) return err(fail(key, "invalid type: " + describe(**v) + ", expected a string"));
  return std::optional<std::string>((*v)->get<std::string>());
}

Result<std::optional<bool>> Reader::optional_bool(std::string_view key) const {
  auto v = lookup(key);
  if (!v) return err(v.error());
  if (!*v || (*v)->is_null()) return std::optional<bool>();
  if (!(*v)->is_boolean()) return err(fail(key, "invalid type: " + describe(**v) + ", expected a boolean"));
  return std::optional<bool>((*v)->get<bool>());
}

Result<std::vector<std::string>> Reader::required_texts(std::string_view key) const {
  auto v = lookup(key);
  if (!v) return err(v.error());
  if (!*v) return err(fail(key, "command " + command_ + " missing required key " + std::string(key)));
  if (!(*v)->is_array()) return err(fail(key, "invalid type: " + describe(**v) + ", expected a sequence"));
  std::vector<std::string> out;
  for (const auto& item : **v) {
    // One wrong element refuses the whole list; an empty array is valid and gives an empty vector.
    if (!item.is_string()) return err(fail(key, "invalid type: " + describe(item) + ", expected a string"));
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace zib::args
