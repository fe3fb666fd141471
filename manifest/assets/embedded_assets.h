// The program's embedded web interface, generated from the web build (zib_embedded_assets).
#pragma once
#include "manifest/assets/asset_table.h"

namespace zib::manifest {
EmbeddedAssetTable embedded_asset_table();
}  // namespace zib::manifest
