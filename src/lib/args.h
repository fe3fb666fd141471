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

// "invalid type: string \"x\", expected a string"-style description of what was found.
std::string describe(const Json& value);

class Reader {
 public:
  Reader(std::string_view command, const Payload& payload) : command_(command), payload_(payload) {}

  Result<std::string> required_text(std::string_view key) const;
  Result<std::optional<double>> optional_number(std::string_view key) const;
  Result<std::optional<std::uint32_t>> optional_u32(std::string_view key) const;
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<std::optional<bool>> optional_bool(std::string_view key) const;
  Result<std::vector<std::string>> required_texts(std::string_view key) const;

 private:
  // The value under `key`; nothing when absent (or when the arguments are not an object).
  Result<const Json*> lookup(std::string_view key) const;
  std::string fail(std::string_view key, const std::string& reason) const;

  std::string command_;
  const Payload& payload_;
};

}  // namespace zib::args
