// JSON types shared by the shell, its services and the program.
#pragma once
#include <nlohmann/json.hpp>

namespace zib {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
}  // namespace zib
