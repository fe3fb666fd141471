// A command host's table: each row names a command, the arguments it takes, where it runs and
// its handler. The host checks a call's arguments against the row once and hands the handler
// the values; whatever the handler returns is answered by one function.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/invocation.h"
#include "platform/core/result.h"

namespace zib {

enum class Arg : std::uint8_t {
  Text,     // a string
  Texts,    // a list of strings
  U32,      // a whole number from 0 to 2^32 - 1
  Bool,     // true or false
  Value,    // any JSON value, null included; moved out of the call
  OptText,  // the optional forms: absent or null reads as nothing
  OptNumber,
  OptU32,
  OptBool,
  OptValue,   // any JSON value, or nothing when absent
  LooseText,  // a string; a value of another type reads as nothing, as an absent one does
};

// How a spec's own refusal text stands: as the reason after the usual "invalid args `key` for
// command `name`: ", or as the whole error.
enum class Refusal : std::uint8_t { Reason, Whole };

struct ArgSpec {
  std::string_view key;
  Arg kind;
  // Said instead of the usual texts when the value does not fit, for the hosts that have
  // always worded it their own way.
  std::string_view refusal = {};
  Refusal refusal_form = Refusal::Reason;
};

// A row's arguments, checked in this order (the first that fails is the answer).
class ArgList {
 public:
  static constexpr std::size_t kMax = 8;
  constexpr ArgList() = default;
  constexpr ArgList(std::initializer_list<ArgSpec> specs) {
    for (const auto& s : specs) items_[size_++] = s;
  }
  constexpr const ArgSpec* begin() const { return items_.data(); }
  constexpr const ArgSpec* end() const { return items_.data() + size_; }
  constexpr std::size_t size() const { return size_; }

 private:
  std::array<ArgSpec, kMax> items_{};
  std::size_t size_ = 0;
};

// Where a command runs: on the caller's thread, as a runtime task (it waits on a child
// process, a file or the desktop), or on a thread of its own (it may take minutes).
enum class Thread : std::uint8_t { Caller, Task, OwnThread };

// A call's arguments once they fit their row. Asking for a key the row does not declare, or
// as another kind, is a fault of the table, answered as the call's error.
class Args {
 public:
  using Value = std::variant<std::monostate, std::string, std::vector<std::string>, std::uint32_t, double, bool, Json>;

  const std::string& text(std::string_view key) const;
  const std::vector<std::string>& texts(std::string_view key) const;
  std::uint32_t u32(std::string_view key) const;
  bool flag(std::string_view key) const;
  Json take(std::string_view key);
  // An OptText or a LooseText.
  std::optional<std::string> opt_text(std::string_view key) const;
  std::optional<double> opt_number(std::string_view key) const;
  std::optional<std::uint32_t> opt_u32(std::string_view key) const;
  std::optional<bool> opt_bool(std::string_view key) const;
  // Null when the key was absent.
  const Json* opt_value(std::string_view key) const;

  // The error text for `key`, for a handler that checks a value's inside itself.
  std::string fail(std::string_view key, const std::string& reason) const;
  std::string_view command() const { return command_; }

 private:
  friend Result<Args> check_args(std::string_view command, const ArgList& specs, Payload& payload);
  const Value& find(std::string_view key, Arg kind) const;

  std::string command_;
  std::array<std::string_view, ArgList::kMax> keys_{};
  std::array<Arg, ArgList::kMax> kinds_{};
  std::array<Value, ArgList::kMax> values_{};
  std::size_t size_ = 0;
};

// Checks `payload` against `specs`, with the channel's error texts.
Result<Args> check_args(std::string_view command, const ArgList& specs, Payload& payload);

// A handler that answers later, through the call's resolver it keeps, returns this.
struct Later {};

// What a handler gives back: a value to answer with now, or word that it answers later.
class Answer {
 public:
  Answer(Json value) : value_(std::move(value)) {}
  Answer(Later) : later_(true) {}
  bool later() const { return later_; }
  Json& value() { return value_; }

 private:
  Json value_;
  bool later_ = false;
};

// The one place a handler's result becomes the call's answer.
void answer(const Resolver& resolver, Result<Answer> result);

// Checks a call's arguments against `specs` and answers with what `handle(args)` returns.
template <class Handle>
void answer_call(Invocation& inv, std::string_view command, const ArgList& specs, Handle&& handle) {
  auto args = check_args(command, specs, inv.args);
  if (!args) return inv.resolver.reject(args.error());
  answer(inv.resolver, std::forward<Handle>(handle)(*args));
}

template <class Handler>
struct CommandRow {
  std::string_view name;
  ArgList args;
  Thread thread;
  Handler handler;
  // Refused before its arguments are read when another window calls.
  bool main_window_only = false;
};

// Answers a call with its row's handler, given what the handler takes before the arguments.
template <class Row, class... Context>
void answer_row(const Row& row, Invocation& inv, Context&... context) {
  answer_call(inv, row.name, row.args, [&](Args& args) { return std::invoke(row.handler, context..., args); });
}

// Answers a call on the caller's thread when `table` has a row for `command`; false leaves it
// to the caller. For the services, whose commands all answer at once or start their own work.
template <class Table, class... Context>
bool serve(const Table& table, std::string_view command, Invocation& inv, Context&... context) {
  const auto* row = find_row(table, command);
  if (!row) return false;
  if (row->thread != Thread::Caller) throw std::logic_error("a service row asks for a thread of its own");
  answer_row(*row, inv, context...);
  return true;
}

// The row named exactly `name` (case and all), or null.
template <class Table>
auto find_row(const Table& table, std::string_view name) -> decltype(&*std::begin(table)) {
  for (const auto& row : table)
    if (row.name.size() == name.size() && row.name == name) return &row;
  return nullptr;
}

// The names a table serves, for a service's `commands()`.
template <class Table>
std::vector<std::string_view> row_names(const Table& table) {
  std::vector<std::string_view> out;
  for (const auto& row : table) out.push_back(row.name);
  return out;
}

}  // namespace zib
