// A fast reader for store files. Catalogue copies hold one JSON text of up to 100 MB as a
// string value; the general library reads it a character at a time through a token buffer and
// then copies it. This reader scans each string once into its final place. It gives up (returns
// nothing) on anything it does not fully understand, and the caller then asks the library, so
// every document it accepts reads exactly as the library would read it.
#pragma once
#include <optional>
#include <string_view>

#include "platform/core/json.h"

namespace zib::store {

std::optional<Json> read_json_fast(std::string_view text);

}  // namespace zib::store
