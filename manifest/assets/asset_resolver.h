// Turns a request path on the page's own origin into a file of the asset table: a path that
// names no file gets the page itself.
#pragma once
#include <string>
#include <string_view>

#include "manifest/assets/asset_table.h"
#include "platform/core/result.h"

namespace zib::manifest {

struct ResolvedAsset {
  std::string key;           // the entry that answered
  Bytes bytes;               // plain
  std::string content_type;  // chosen from the answering file
};

// `path` is the URL's path, still percent-encoded, without query or fragment. Fails only when
// the table has no "/index.html" either ("asset not found: <path>").
Result<ResolvedAsset> resolve_asset(const EmbeddedAssetTable& table, std::string_view path);

// "%2D" → "-"; a "%" not followed by two hexadecimal digits stays as it is.
std::string percent_decode(std::string_view text);
// Invalid UTF-8 becomes U+FFFD, one per maximal invalid sequence.
std::string utf8_lossy(std::string_view bytes);

}  // namespace zib::manifest
