// The store file format: one JSON object, pretty-printed with a two-space indent.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/json.h"
#include "platform/core/result.h"

namespace zib::store {

// A cache is a JSON object: key → value. Its iteration order (sorted by key bytes) is the order
// of every answer and file that lists keys.
using Serializer = std::function<Result<std::string>(const Json& cache)>;
using Deserializer = std::function<Result<Json>(std::string_view bytes)>;

// "{}" for an empty cache, else "{\n  \"k\": 1\n}"; no final line feed.
Result<std::string> serialize_store_file(const Json& cache);
// One JSON object, white space around it allowed, nothing else after it; a repeated key keeps
// its later value.
Result<Json> deserialize_store_file(std::string_view bytes);

}  // namespace zib::store
