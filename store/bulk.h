// Large text values (saved catalogues) that travel as raw bodies on the page server instead of
// inside a command's JSON: "get_bulk" serves one text field of a value at a one-time address,
// "set_bulk" takes it from a one-time upload.
#pragma once
#include <memory>
#include <string>

#include "platform/core/json.h"
#include "platform/core/result.h"

namespace zib {
class App;
}

namespace zib::store {

class Store;

// The largest text an upload may carry.
inline constexpr std::size_t kMaxBulkText = std::size_t{1} << 30;

// `null` for a missing key; else {"value"} with the text under `field` left out and its
// {"bodyUrl"}, or {"value"} whole when the value has no such text or there is no page server.
Result<Json> get_bulk_value(App& app, Store& store, const std::string& key, const std::string& field);

// {"uploadUrl"}: the UTF-8 body posted there becomes the text `field` of `value`, stored under
// `key` (and announced) before the upload is answered.
Result<Json> set_bulk_value(App& app, std::shared_ptr<Store> store, std::string key, std::string field, Json value);

// Whether `text` is well-formed UTF-8 (no surrogates, no overlong forms).
bool is_utf8(std::string_view text);

}  // namespace zib::store
