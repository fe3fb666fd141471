// Reading a command's arguments one key at a time, with the error texts the page shows.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/invocation.h"
#include "platform/core/result.h"

namespace zib::args {

// "string \"x\"", "integer `-1`", "sequence" ...: how an error names what it found.
std::string describe(const Json& value);

class Reader {
 public:
  Reader(std::string_view command, Payload& payload) : command_(command), payload_(payload) {}

  Result<std::string> required_text(std::string_view key) const;
  Result<std::vector<std::string>> required_texts(std::string_view key) const;
  Result<std::uint32_t> required_u32(std::string_view key) const;
  Result<bool> required_bool(std::string_view key) const;
  // Any JSON value, null included, moved out of the arguments.
  Result<Json> take_value(std::string_view key) const;
  Result<std::optional<double>> optional_number(std::string_view key) const;
  Result<std::optional<std::uint32_t>> optional_u32(std::string_view key) const;
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<std::optional<bool>> optional_bool(std::string_view key) const;
  // The value under `key`, or null when absent.
  Result<Json*> optional(std::string_view key) const;

  std::string fail(std::string_view key, const std::string& reason) const;

 private:
  // The value under `key`; nothing when absent (or when the arguments are not an object).
  Result<Json*> lookup(std::string_view key) const;
  Result<Json*> required(std::string_view key) const;
  Result<std::optional<std::uint32_t>> u32(std::string_view key, const Json* value) const;

  std::string command_;
  Payload& payload_;
};

}  // namespace zib::args
