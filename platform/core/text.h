// Small text checks shared by the commands that read outside input.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/json.h"

namespace zib {

// True when `s` is valid UTF-8 holding no C0 control, DEL or C1 control.
bool utf8_without_controls(std::string_view s);

// How a JSON value is named in argument errors: "null", "integer `5`", "string \"x\"", ...
std::string describe_json(const Json& value);

}  // namespace zib
