// Reading a store command's arguments, with the command channel's error texts.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/invocation.h"
#include "platform/core/resources.h"
#include "platform/core/result.h"

namespace zib::store {

// "string \"x\"", "integer `-1`", "sequence" ...: how an error names what it found.
std::string describe(const Json& value);

class ArgReader {
 public:
  ArgReader(std::string_view command, Payload& payload) : command_(command), payload_(payload) {}

  Result<Rid> rid() const;
  Result<std::string> text(std::string_view key) const;
  // Any JSON value, null included, moved out of the arguments.
  Result<Json> take_value(std::string_view key) const;
  Result<std::optional<bool>> optional_bool(std::string_view key) const;
  // The value under `key`, or null when absent.
  Result<const Json*> optional(std::string_view key) const;

  std::string fail(std::string_view key, const std::string& reason) const;

 private:
  Result<Json*> lookup(std::string_view key) const;
  Result<Json*> required(std::string_view key) const;

  std::string command_;
  Payload& payload_;
};

}  // namespace zib::store
