/*
 * Turns a call's raw arguments into typed values and a handler's result into the call's answer.
 * `check_args` reads the row's specs in order through one Reader and files key, kind and value at
 * the same index of three arrays in Args. The accessors look an entry up again by key and kind and
 * unwrap the variant, where std::monostate stands for an absent optional value. `answer` comes
 * last and settles the call unless the handler said it will answer later.
 */
#include "platform/core/command_row.h"

#include <stdexcept>

#include "platform/core/args.h"

namespace zib {

// Key and kind must both match: a key declared as Text but asked for as U32 throws, even though a
// value is there. The matching kind is also what lets the accessors use std::get without a check.
const Args::Value& Args::find(std::string_view key, Arg kind) const {
  for (std::size_t i = 0; i < size_; ++i)
    if (keys_[i] == key && kinds_[i] == kind) return values_[i];
  throw std::logic_error("the row of " + command_ + " declares no such argument: " + std::string(key));
}

const std::string& Args::text(std::string_view key) const { return std::get<std::string>(find(key, Arg::Text)); }

const std::vector<std::string>& Args::texts(std::string_view key) const {
  return std::get<std::vector<std::string>>(find(key, Arg::Texts));
}

std::uint32_t Args::u32(std::string_view key) const { return std::get<std::uint32_t>(find(key, Arg::U32)); }

bool Args::flag(std::string_view key) const { return std::get<bool>(find(key, Arg::Bool)); }

// The const_cast only undoes the const that `find` adds, since `take` itself is not const. The
// value is moved out, so a handler should take each key once.
Json Args::take(std::string_view key) { return std::move(std::get<Json>(const_cast<Value&>(find(key, Arg::Value)))); }

namespace {
template <class T>
std::optional<T> optional_of(const Args::Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  return std::get<T>(v);
}
}  // namespace

std::optional<std::string> Args::opt_text(std::string_view key) const {
  // LooseText is looked for by hand because `find` throws on a miss, and the key may just as well
  // be declared as OptText.
  for (std::size_t i = 0; i < size_; ++i)
    if (keys_[i] == key && kinds_[i] == Arg::LooseText) return optional_of<std::string>(values_[i]);
  return optional_of<std::string>(find(key, Arg::OptText));
}
std::optional<double> Args::opt_number(std::string_view key) const {
  return optional_of<double>(find(key, Arg::OptNumber));
}
std::optional<std::uint32_t> Args::opt_u32(std::string_view key) const {
  return optional_of<std::uint32_t>(find(key, Arg::OptU32));
}
std::optional<bool> Args::opt_bool(std::string_view key) const { return optional_of<bool>(find(key, Arg::OptBool)); }

// The pointer leads into this Args and is good only as long as it lives.
const Json* Args::opt_value(std::string_view key) const {
  const Value& v = find(key, Arg::OptValue);
  return std::holds_alternative<Json>(v) ? &std::get<Json>(v) : nullptr;
}

std::string Args::fail(std::string_view key, const std::string& reason) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + reason;
}

namespace {

// An optional reading: its value, or nothing when absent.
template <class T>
Result<Args::Value> value_of(const Result<std::optional<T>>& read) {
  if (!read) return err(read.error());
  return *read ? Args::Value(**read) : Args::Value();
}

Result<Args::Value> read(const args::Reader& reader, Payload& payload, const ArgSpec& spec) {
  switch (spec.kind) {
    case Arg::Text: return reader.required_text(spec.key);
    case Arg::Texts: return reader.required_texts(spec.key);
    case Arg::U32: return reader.required_u32(spec.key);
    case Arg::Bool: return reader.required_bool(spec.key);
    case Arg::Value: return reader.take_value(spec.key);
    case Arg::OptText: return value_of(reader.optional_text(spec.key));
    case Arg::OptNumber: return value_of(reader.optional_number(spec.key));
    case Arg::OptU32: return value_of(reader.optional_u32(spec.key));
    case Arg::OptBool: return value_of(reader.optional_bool(spec.key));
    case Arg::OptValue: {
      ZIB_TRY(v, reader.optional(spec.key));
      // The value is moved out of the payload, so the arguments no longer hold it afterwards.
      return v ? Args::Value(std::move(*v)) : Args::Value();
    }
    case Arg::LooseText: {
      // This kind goes around the reader so that arguments that are not an object, or a value of
      // the wrong type, read as absent and not as an error.
      if (!payload.is_json() || !payload.json().is_object()) return Args::Value();
      auto it = payload.json().find(std::string(spec.key));
      return it != payload.json().end() && it->is_string() ? Args::Value(it->get<std::string>()) : Args::Value();
    }
  }
  return err("unknown argument kind");
}

}  // namespace

Result<Args> check_args(std::string_view command, const ArgList& specs, Payload& payload) {
  Args out;
  out.command_ = std::string(command);
  args::Reader reader(command, payload);
  for (const ArgSpec& spec : specs) {
    auto value = read(reader, payload, spec);
    if (!value) {
      // Without a refusal text the reader's own error stands; a Whole text replaces it, and a
      // Reason is set behind the usual prefix with key and command.
      if (spec.refusal.empty()) return err(value.error());
      if (spec.refusal_form == Refusal::Whole) return err(std::string(spec.refusal));
      return err(reader.fail(spec.key, std::string(spec.refusal)));
    }
    // Only a view of the key is kept, so the spec's text must outlive the Args, as the literals in
    // a constant table do.
    out.keys_[out.size_] = spec.key;
    out.kinds_[out.size_] = spec.kind;
    out.values_[out.size_] = std::move(*value);
    ++out.size_;
  }
  return out;
}

void answer(const Resolver& resolver, Result<Answer> result) {
  if (!result) return resolver.reject(result.error());
  // For a later answer nothing is sent here; the handler must settle the call through the resolver
  // it kept.
  if (!result->later()) resolver.resolve(std::move(result->value()));
}

}  // namespace zib
