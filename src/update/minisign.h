// The minisign signature check of update packages (the published minisign format: Ed25519
// over the file's BLAKE2b-512 digest, or over the file itself in the legacy form).
#pragma once
#include <string_view>

#include "platform/core/invocation.h"
#include "platform/core/result.h"

namespace zib::update {

// `signature` is the text of a ".minisig" file and `public_key` the text of a minisign public
// key file, each encoded once more in standard base64. Checks the key id, the file signature
// and the trusted comment's global signature; any failure is "signature", without a reason.
Status verify_update_signature(const Bytes& file, std::string_view signature, std::string_view public_key);

}  // namespace zib::update
