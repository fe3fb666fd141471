// What the update flows are given: the build's public key and the download options. The
// program always runs with the defaults; only tests pass other values.
#pragma once
#include <functional>
#include <string>

#include "src/update/download.h"

namespace zib::update {

// The minisign public key the build was configured with (ZIB_UPDATE_VERIFY_KEY); empty when
// none was given, and then no package verifies.
const char* build_verify_key();

struct UpdateSettings {
  std::string verify_key = build_verify_key();
  DownloadOptions download;
  // Tests: runs between the signature check and the start of the package.
  std::function<void()> before_start;
};

}  // namespace zib::update
