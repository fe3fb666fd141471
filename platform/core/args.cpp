/*
 * Reads a command's arguments by key and turns whatever does not fit into an error text naming the
 * key and the command. lookup finds the value, required makes a missing one an error, and the
 * typed readers check the JSON type before converting. The optional_ readers take null as absent,
 * while the required_ ones refuse it.
 */
#include "platform/core/args.h"

#include "platform/core/text.h"

namespace zib::args {

std::string describe(const Json& v) { return describe_json(v); }

std::string Reader::fail(std::string_view key, const std::string& reason) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + reason;
}

// A bytes payload is an error even for an optional key, but JSON that is not an object just has no
// keys. The pointer leads into the payload itself, so it holds only while the body is unchanged.
Result<Json*> Reader::lookup(std::string_view key) const {
  if (!payload_.is_json()) {
    return err(fail(key, "command " + command_ + " expected a value for key " + std::string(key) +
                             " but the IPC call used a bytes payload"));
  }
  Json& args = std::get<0>(payload_.body);
  if (!args.is_object()) return static_cast<Json*>(nullptr);
  auto it = args.find(std::string(key));
  return it == args.end() ? nullptr : &*it;
}

Result<Json*> Reader::required(std::string_view key) const {
  ZIB_TRY(v, lookup(key));
  if (!v) return err(fail(key, "command " + command_ + " missing required key " + std::string(key)));
  return v;
}

Result<std::optional<std::uint32_t>> Reader::u32(std::string_view key, const Json* v) const {
  if (!v || v->is_null()) return std::optional<std::uint32_t>();
  const Json& j = *v;
  // The parser stores non-negative integers as unsigned; the second test admits those stored as
  // signed. 4294967295 passes, 4294967296 and -1 are invalid values, and 1.5 is an invalid type.
  if (j.is_number_unsigned() || (j.is_number_integer() && j.get<std::int64_t>() >= 0)) {
    if (j.get<std::uint64_t>() > 0xFFFFFFFFull)
      return err(fail(key, "invalid value: " + describe(j) + ", expected u32"));
    return std::optional<std::uint32_t>(j.get<std::uint32_t>());
  }
  if (j.is_number_integer()) return err(fail(key, "invalid value: " + describe(j) + ", expected u32"));
  return err(fail(key, "invalid type: " + describe(j) + ", expected u32"));
}

Result<std::string> Reader::required_text(std::string_view key) const {
  ZIB_TRY(v, required(key));
  if (!v->is_string()) return err(fail(key, "invalid type: " + describe(*v) + ", expected a string"));
  return v->get<std::string>();
}

// One item that is not a string fails the whole list; an empty array gives an empty vector.
Result<std::vector<std::string>> Reader::required_texts(std::string_view key) const {
  ZIB_TRY(v, required(key));
  if (!v->is_array()) return err(fail(key, "invalid type: " + describe(*v) + ", expected a sequence"));
  std::vector<std::string> out;
  for (const auto& item : *v) {
    if (!item.is_string()) return err(fail(key, "invalid type: " + describe(item) + ", expected a string"));
    out.push_back(item.get<std::string>());
  }
  return out;
}

Result<std::uint32_t> Reader::required_u32(std::string_view key) const {
  ZIB_TRY(v, required(key));
  // Null is a value of the wrong type here, not an absent one.
  if (v->is_null()) return err(fail(key, "invalid type: " + describe(*v) + ", expected u32"));
  ZIB_TRY(n, u32(key, v));
  // u32 gives an empty result only for a missing or null value, both ruled out above, so `n` holds
  // a number.
  return *n;
}

Result<bool> Reader::required_bool(std::string_view key) const {
  ZIB_TRY(v, required(key));
  if (!v->is_boolean()) return err(fail(key, "invalid type: " + describe(*v) + ", expected a boolean"));
  return v->get<bool>();
}

Result<Json> Reader::take_value(std::string_view key) const {
  ZIB_TRY(v, required(key));
  // Moves the value out of the payload, leaving null under the key, so read each key this way only
  // once.
  return std::move(*v);
}

Result<std::optional<double>> Reader::optional_number(std::string_view key) const {
  ZIB_TRY(v, lookup(key));
  if (!v || v->is_null()) return std::optional<double>();
  // Integers pass too: 3 is read as 3.0.
  if (!v->is_number()) return err(fail(key, "invalid type: " + describe(*v) + ", expected f64"));
  return std::optional<double>(v->get<double>());
}

Result<std::optional<std::uint32_t>> Reader::optional_u32(std::string_view key) const {
  ZIB_TRY(v, lookup(key));
  return u32(key, v);
}

Result<std::optional<std::string>> Reader::optional_text(std::string_view key) const {
  ZIB_TRY(v, lookup(key));
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) return err(fail(key, "invalid type: " + describe(*v) + ", expected a string"));
  return std::optional<std::string>(v->get<std::string>());
}

Result<std::optional<bool>> Reader::optional_bool(std::string_view key) const {
  ZIB_TRY(v, lookup(key));
  if (!v || v->is_null()) return std::optional<bool>();
  if (!v->is_boolean()) return err(fail(key, "invalid type: " + describe(*v) + ", expected a boolean"));
  return std::optional<bool>(v->get<bool>());
}

// Unlike the typed optional readers, this keeps null apart from absence: a null argument gives a
// pointer to a JSON null, a missing one a null pointer.
Result<Json*> Reader::optional(std::string_view key) const { return lookup(key); }

}  // namespace zib::args
