// The protocol that serves the embedded web interface: every request path gets a file of the
// asset table (the page itself when the path names none).
#pragma once
#include "manifest/assets/asset_table.h"
#include "webview/core/protocol.h"

namespace zib::webview {
ProtocolHandler asset_protocol(manifest::EmbeddedAssetTable table);
}  // namespace zib::webview
